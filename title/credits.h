// The maker's credit at the start of the title: the first word of the
// maker's name in tall letters, the rest in shorter capitals, both drawn
// with nothing but "_", "/", "\", "|", "(", ")" and blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int FIRST_BANNER_ROWS = 6;
inline constexpr int FIRST_BANNER_WIDTH = 40;
inline constexpr int SURNAME_BANNER_ROWS = 4;
inline constexpr int SURNAME_BANNER_WIDTH = 39;

// The name up to its first blank or hyphen, in six rows of 40 characters.
std::vector<std::string> first_name_banner(std::string_view maker_name);
// What follows that blank or hyphen, in four rows of 39 characters.
std::vector<std::string> surname_banner(std::string_view maker_name);
