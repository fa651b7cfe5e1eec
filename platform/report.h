// A one-line report for the player, from the game and from every part of
// the platform: on stderr, and on the screen or beside it while a frontend
// shows the game (Frontend::notice).
#pragma once

#include <string_view>

void report_problem(std::string_view text);

namespace pc {
// The report's line on stderr ("nuppel: TEXT"), and nothing else: for what
// the screen has told already, or tells again after the run.
void write_report_line(std::string_view text);
}  // namespace pc
