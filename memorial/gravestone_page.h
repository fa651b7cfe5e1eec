// The memorial page as the printer gets it: sixty lines of UTF-8 text (code
// page 437 characters only), the block-letter name, the maker's credit and
// the gravestone with the pet's dates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int GRAVESTONE_LINES = 60;

// What stands for a birth date that cannot be read: ten characters, like a
// date, so the stone keeps its shape.
inline constexpr std::string_view UNKNOWN_BIRTH_DATE = "?\?-?\?-?\?\?\?";

// The page for a pet hatched on `birth_date` and dead on `death_date`
// (both mm-dd-yyyy). A date of another length moves the stone's right edge
// on its line by the difference, as the printer line is written in one go.
std::vector<std::string> gravestone_page(std::string_view birth_date, std::string_view death_date);
