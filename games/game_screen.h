// What the games' screens share: the keys they read and the way their
// headings are printed.
#pragma once

#include <string_view>

#include "colours/colours.h"
#include "platform/pc.h"

// The colours of every game's instructions: the title, the rules and the
// text around them.
inline constexpr int TITLE_GREEN = colour::LIGHT_GREEN;
inline constexpr int RULE_YELLOW = colour::YELLOW;
inline constexpr int TEXT_WHITE = colour::WHITE;

namespace game_keys {
inline constexpr std::string_view ENTER = "\r";
inline constexpr std::string_view ESC = "\x1b";
inline constexpr std::string_view SPACE = " ";
inline constexpr std::string_view UP{"\0H", 2};
inline constexpr std::string_view DOWN{"\0P", 2};
inline constexpr std::string_view LEFT{"\0K", 2};
inline constexpr std::string_view RIGHT{"\0M", 2};
}  // namespace game_keys

// A whole row of the double line; forty characters and the line end take
// exactly one row.
inline void print_double_line() {
    print_text("════════════════════════════════════════", true);
}

inline void print_empty_lines(int n) {
    for (int i = 0; i < n; ++i) print_text("", true);
}
