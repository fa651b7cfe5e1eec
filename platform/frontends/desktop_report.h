// Reports where a player who started the game from the desktop looks.
#pragma once

#include <string>

#include "platform/frontends/options.h"

namespace pc {

// Nobody could read stderr: standard input and standard error are no
// terminal, and a desktop is there to show a dialog on.
bool started_from_desktop();

// For a run the player started (no script, no replay): a report made while
// no frontend shows the game goes into a desktop dialog too, when the run
// was started from the desktop.
void report_on_desktop_for(const Options& o);

// Why the game runs in the terminal rather than in a window, from the
// window's own reason ("sdl: no display (...)").
std::string window_failed_report(const std::string& why_window);
// Why the game cannot be played here at all: no window, and standard input
// or output is no terminal; says which.
std::string nowhere_to_play_report(const std::string& program, const std::string& why_window);

}  // namespace pc
