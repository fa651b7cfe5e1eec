// The maker's credit on the printed page: a name in four rows of letters
// drawn with "_", "/", "\", "|", "(", ")", "^" and "V", in the style of the
// "BY" above it.
#pragma once

#include <array>
#include <string>
#include <string_view>

using CreditRows = std::array<std::string, 4>;

// Blanks before each row on the page, and the longest a row may be with them.
inline constexpr int CREDIT_INDENT = 4;
inline constexpr int CREDIT_MAX_WIDTH = 78;

// The rows of a name (UTF-8), each with its lead-in and without trailing
// blanks. Letters are drawn as capitals, umlauts as their plain letter and
// ß as SS; characters with no drawn form are left out. A name too wide for
// block letters stands plainly, in capitals, in the second row.
CreditRows credit_rows(std::string_view name);
