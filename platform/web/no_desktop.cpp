// A browser tab shows every report in its bar under the picture; there is
// no desktop dialog to add, and no terminal to fall back on: the page is
// the one place the game plays (headless aside).
#include "platform/frontends/desktop_report.h"

namespace pc {

bool started_from_desktop() {
    return false;
}

void report_on_desktop_for(const Options&) {}

std::string window_failed_report(const std::string& why_window) {
    return "Keine Seite zum Zeichnen: " + why_window;
}

std::string nowhere_to_play_report(const std::string& program, const std::string& why_window) {
    return window_failed_report(why_window) + "; ohne Spieler: " + program +
           " --headless --home DIR --script FILE (siehe --help)";
}

}  // namespace pc
