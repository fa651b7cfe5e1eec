// Reports where a player who started the game from the desktop looks.
#pragma once

#include <string>

#include "platform/frontends/options.h"

namespace pc {

// Nobody could read stderr: standard input and standard error are no
// terminal, and a desktop is there to show a dialog on.
bool started_from_desktop();

// For a run the player started (no script, no replay): a report made while
// no frontend shows the game is held for a desktop dialog, when the run was
// started from the desktop.
void report_on_desktop_for(const Options& o);
// The game came on screen: from now on its own frontend tells the player,
// and the held reports are not shown in a dialog (the window opening was
// itself what they were about, or they are on stderr).
void game_came_on_screen();
// The reports held for the desktop, in one dialog, when the game never
// came on screen (a second start turned away, no frontend, a directory that
// cannot be used). Called as the program ends, so that a dialog waiting for
// its OK never stops a game that runs.
void show_held_desktop_reports();

// Why the game runs in the terminal rather than in a window, from the
// window's own reason ("sdl: keine Anzeige (SDL meldet: …)").
std::string window_failed_report(const std::string& why_window);
// Why the game cannot be played here at all: no window, and standard input
// or output is no terminal; says which.
std::string nowhere_to_play_report(const std::string& program, const std::string& why_window);

}  // namespace pc
