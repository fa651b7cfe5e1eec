#include "platform/frontends/desktop_report.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/frontends/sdl_module.h"
#include "platform/report.h"

namespace pc {

namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

std::string g_held;
bool g_on_screen = false;

void hold_for_dialog(std::string_view text) {
    if (g_on_screen || !started_from_desktop()) return;
    if (!g_held.empty()) g_held += "\n";
    g_held += text;
}

}  // namespace

bool started_from_desktop() {
    return isatty(STDIN_FILENO) == 0 && isatty(STDERR_FILENO) == 0 &&
           (set("DISPLAY") || set("WAYLAND_DISPLAY"));
}

void report_on_desktop_for(const Options& o) {
    const bool player = (o.frontend.empty() || o.frontend == "sdl") && o.replay.empty();
    set_desktop_report(player ? hold_for_dialog : nullptr);
}

void game_came_on_screen() {
    g_on_screen = true;
    g_held.clear();
}

void show_held_desktop_reports() {
    if (g_on_screen || g_held.empty()) return;
    // The game never ran, so nothing waits to be saved: a logout or a kill
    // while the dialog waits for its OK ends the program at once, which the
    // stop flag of a running game would not.
    for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
    (void)show_sdl_message("Nuppelchen", g_held);
    g_held.clear();
}

std::string window_failed_report(const std::string& why_window) {
    std::string where;
    if (set("WAYLAND_DISPLAY"))
        where = std::string(" auf WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
    if (set("DISPLAY")) where = std::string(" auf DISPLAY=") + std::getenv("DISPLAY");
    if (where.empty()) return "Kein Fenster: keine grafische Sitzung (DISPLAY ist leer)";
    std::string detail = why_window.rfind("sdl: ", 0) == 0 ? why_window.substr(5) : why_window;
    return "Kein Fenster" + where + ": " + detail;
}

std::string nowhere_to_play_report(const std::string& program, const std::string& why_window) {
    const bool in = isatty(STDIN_FILENO) != 0, out = isatty(STDOUT_FILENO) != 0;
    const std::string window = window_failed_report(why_window);
    const std::string script =
        "ohne Spieler: " + program + " --headless --home DIR --script FILE (siehe --help)";
    if (!in && (out || isatty(STDERR_FILENO) != 0)) {
        return window +
               "; die Standardeingabe ist umgeleitet, das Spiel braucht die Tastatur "
               "des Terminals: ohne \"<\" starten, oder " +
               script;
    }
    if (in && !out) {
        return window +
               "; die Standardausgabe ist umgeleitet, das Spiel braucht den Bildschirm "
               "des Terminals: ohne \">\" starten, oder " +
               script;
    }
    return "Kein Bildschirm und kein Terminal zum Spielen: " + program +
           " in einer grafischen Sitzung oder einem Terminal starten, oder " + script;
}

}  // namespace pc
