// Where the terminal puts the picture and the one line of words beside it:
// the size hint, or a report the player must know. The picture is the
// game's own and keeps every cell it can; the line goes in a row the
// picture leaves free, or one taken from it where the picture stays big
// enough for the game's texts, and only else over the picture's last row.
#pragma once

#include <string>

#include "platform/frontends/terminal/terminal_picture.h"

namespace pc {

// The smallest shrunk picture whose rows still hold each row of text the
// game writes at once (the game keeps the 25th row free): smaller, and
// the texts would run into each other.
inline constexpr int MIN_TEXT_ROWS = 24;
// From this size on every pixel has a half cell of its own.
inline constexpr int FULL_COLS = 320;
inline constexpr int FULL_ROWS = 120;

struct TerminalPlan {
    PictureLayout picture;
    // Too small for the game's texts: no picture, only a line that says so
    // (on row `too_small_row`).
    bool too_small = false;
    int too_small_row = -1;
    // The terminal row of the line of words, -1 when there is none.
    int line_row = -1;
    // That row is the picture's own last one: the line covers it.
    bool line_on_picture = false;
};

// The plan for a terminal of cols x rows; `want_line` when a report is to
// stand, which may take a row from a picture that can spare it.
TerminalPlan plan_terminal(int cols, int rows, bool want_line);

// Whether a picture of this layout is smaller than full resolution.
bool shrunk(const PictureLayout& l);

// The smallest terminal at which the texts fit, as "63×24".
std::string smallest_terminal();
// The line for a terminal too small to play in.
std::string too_small_text(int cols, int rows);

// `utf8` as at most `width` characters, the cut marked by "…".
std::u32string fit_line(const std::string& utf8, int width);

}  // namespace pc
