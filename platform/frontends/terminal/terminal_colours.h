// How many colours the terminal shows, and the nearest of its colours for
// each of the VGA palette's. A terminal that announces true colour gets the
// palette exactly; one with 256 colours gets the nearest of xterm's colour
// cube and grey ramp (its first 16 are left out: every theme paints them
// differently); one with fewer cannot show the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

enum class ColourMode { TRUECOLOR, PALETTE_256, TOO_FEW };

// The "colors" number of a compiled terminfo entry, -1 when the entry does
// not say or is not a terminfo file.
int terminfo_colours(std::string_view entry);

// The terminfo entry of `term` from the places ncurses looks in ($TERMINFO,
// ~/.terminfo, $TERMINFO_DIRS, /etc/terminfo, /lib/terminfo,
// /usr/share/terminfo); empty when there is none.
std::string read_terminfo_entry(const std::string& term);

// COLORTERM "truecolor" or "24bit" first; then the terminfo's colours;
// without an entry, what TERM's name promises ("-256color", "-direct").
ColourMode choose_colour_mode(std::string_view colorterm, std::string_view term,
                              int terminfo_colours);

// The xterm colour (16-255) nearest to palette colour `index`.
std::uint8_t xterm_colour(std::uint8_t index);

}  // namespace pc
