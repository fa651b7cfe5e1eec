// The colours of the game's pictures, as indices of the default VGA
// palette: the one place every game folder names them from.
#pragma once

namespace colour {
inline constexpr int BLACK = 0;
inline constexpr int BLUE = 1;
inline constexpr int GREEN = 2;
inline constexpr int DARK_RED = 4;
inline constexpr int BROWN = 6;
inline constexpr int LIGHT_GREY = 7;
inline constexpr int LIGHT_BLUE = 9;
inline constexpr int LIGHT_GREEN = 10;
inline constexpr int LIGHT_CYAN = 11;
inline constexpr int LIGHT_MAGENTA = 13;
inline constexpr int YELLOW = 14;
inline constexpr int WHITE = 15;
inline constexpr int RED = 40;
inline constexpr int RED_ORANGE = 41;
inline constexpr int ORANGE = 42;
inline constexpr int AMBER = 43;
inline constexpr int PALE_YELLOW = 68;
inline constexpr int PALE_BLUE = 102;
inline constexpr int MAROON = 112;
inline constexpr int EARTH = 113;
inline constexpr int EARTH_LIGHT = 114;
inline constexpr int DARK_EARTH = 185;
}  // namespace colour
