// A one-line report for the player, from the game and from every part of
// the platform: on stderr, and on the screen or beside it while a frontend
// shows the game (Frontend::notice).
#pragma once

#include <string>
#include <string_view>

void report_problem(std::string_view text);

namespace pc {
// The report's line on stderr ("nuppel: TEXT"), and nothing else: for what
// the screen has told already, or tells again after the run.
void write_report_line(std::string_view text);
// Where a report goes too when no frontend shows the game and nobody may be
// watching stderr (started from a desktop menu); nullptr: stderr only.
using DesktopReport = void (*)(std::string_view text);
void set_desktop_report(DesktopReport show);
// The text as the player's system names its files: a drive path of the game
// ("C:\\NUPPEL.NPL") becomes the full path of the file that stands for it.
std::string as_player_reads(std::string_view text);
}  // namespace pc
