// The game's name in block letters, as the gravestone notice, the printed
// page and the title program all show it: "NUPPEL-" over "CHEN", each block
// four text rows of half and full blocks. The rows carry no lead-in; each
// place that shows them indents them itself.
#pragma once

#include <array>
#include <string_view>

using BannerBlock = std::array<std::string_view, 4>;

// N U P P E L and the hyphen, one blank between the letters.
inline constexpr BannerBlock NAME_BANNER_FIRST{
    "█▄ █ █ █ █▀█ █▀█ █▀▀ █       ",
    "█▀▄█ █ █ █▀▀ █▀▀ █▀▀ █   ▄▄▄▄",
    "█ ▀█ █ █ █   █   █   █       ",
    "▀  ▀ ▀▀▀ ▀   ▀   ▀▀▀ ▀▀▀     ",
};

// C H E N.
inline constexpr BannerBlock NAME_BANNER_SECOND{
    "█▀▀ █ █ █▀▀ █▄ █",
    "█   █▀█ █▀▀ █▀▄█",
    "█   █ █ █   █ ▀█",
    "▀▀▀ ▀ ▀ ▀▀▀ ▀  ▀",
};

// Blanks before each block on the screen; the printed page adds
// BANNER_PAPER_INDENT more.
inline constexpr int BANNER_FIRST_INDENT = 6;
inline constexpr int BANNER_SECOND_INDENT = 5;
inline constexpr int BANNER_PAPER_INDENT = 20;
