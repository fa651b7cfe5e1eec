#include "platform/boot.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/boot_command_line.h"
#include "platform/devices/calendar.h"
#include "platform/devices/files.h"
#include "platform/frontends/desktop_report.h"
#include "platform/frontends/options.h"
#include "platform/frontends/recording/recorder.h"
#include "platform/frontends/recording/replay.h"
#include "platform/link.h"
#include "platform/lock.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/system.h"

#ifndef NUPPEL_VERSION
#define NUPPEL_VERSION "0"
#endif

namespace pc {

namespace {

// The reason for no window where the environment names no display at all.
constexpr const char* NO_DISPLAY = "keine Anzeige";

// A script never plays the player's own pet: a headless run needs a game
// directory named for it. A replay plays in a copy of its own.
bool headless_without_own_home(const Options& o) {
    if (o.frontend != "headless" || !o.home.empty() || !o.replay.empty()) return false;
    const char* h = std::getenv("NUPPEL_HOME");
    return h == nullptr || *h == '\0';
}

// The frontend the command line names; else a window where there is a
// display, and the terminal where there is none or the window cannot open.
// A window that could not open leaves its reason in fallback, for the
// terminal to show once it has taken over.
std::unique_ptr<Frontend> choose_frontend(const Options& o, int* status, std::string* fallback) {
    std::string error;
    std::unique_ptr<Frontend> f;
    if (const FrontendChoice* named = find_frontend(o.frontend)) {
        f = named->make(o, &error);
        *status = named->fail_status;
    } else {
        std::string why_window;
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0')) {
            f = find_frontend("sdl")->make(o, &why_window);
        } else {
            why_window = NO_DISPLAY;
        }
        if (!f && !terminal_present()) {
            // Started from nowhere a player could watch: say how to play.
            *status = 2;
            report_problem(nowhere_to_play_report(o.program, why_window));
            return nullptr;
        }
        if (!f) {
            // Without a display there was no window to miss; with one, the
            // player expected it and is told why it is not there.
            const bool tried = why_window != NO_DISPLAY;
            if (tried) *fallback = window_failed_report(why_window);
            f = find_frontend("terminal")->make(o, &error);
            if (!f) error = window_failed_report(why_window) + "; " + error;
        }
    }
    if (!f) report_problem(error);
    return f;
}

int run_session(const Options& o, const std::function<int()>& body,
                const std::function<std::optional<int>()>& refuse, const FrontendWrap& wrap,
                bool one_at_a_time) {
    Machine& m = machine();
    std::string error;
    if (!enter_game_directory(&error, o.home)) {
        report_problem("Spielverzeichnis nicht nutzbar: " + error);
        return 1;
    }
    if (refuse) {
        if (std::optional<int> status = refuse()) return *status;
    }
    // A folder that cannot take the recording refuses the run before it
    // leaves anything in the game directory.
    if (!o.record.empty() && !recording_folder_usable(o.record, &error)) {
        report_problem("--record: " + error);
        return 2;
    }
    if (one_at_a_time && !lock_game_directory(&error)) {
        report_problem(error);
        return 1;
    }
    // Before the run reads anything, the recording keeps what it starts
    // from; only a run that holds the lock is recorded.
    std::unique_ptr<Recording> recording;
    if (!o.record.empty()) {
        recording = Recording::begin(o.record, game_directory(), &error);
        if (!recording) {
            report_problem("--record: " + error);
            return 2;
        }
    }

    // Before the window opens, so that a signal while it does is a stop
    // request like any other, not the end of the program.
    install_stop_signals();
    int fail_status = 1;
    std::string fallback;
    std::unique_ptr<Frontend> frontend = choose_frontend(o, &fail_status, &fallback);
    if (frontend && wrap) frontend = wrap(std::move(frontend));
    if (!frontend) {
        // Nothing was played, so there is nothing to replay.
        if (recording) recording->abandon();
        return fail_status;
    }
    if (recording) frontend = recording->wrap(std::move(frontend));
    m.set_frontend(frontend.get());
    game_came_on_screen();
    if (!fallback.empty()) report_problem(fallback + "; das Spiel läuft im Terminal");
    int status = 0;
    try {
        status = body();
    } catch (const StopRun& s) {
        status = s.exit_status;
    }
    finish_printing();
    frontend->close();
    m.set_frontend(nullptr);
    if (recording && !recording->finish(m.now_us(), &error)) {
        report_problem("--record: " + error);
        if (status == 0) status = 1;
    }
    return status;
}

// --kept and --restore: no frontend, no game; the lock keeps a running game
// from saving over a record being brought back.
int kept_records(const CommandLine& c, const ProgramInfo& info) {
    const Options& o = c.options;
    if (!info.list_kept || !info.restore_kept) {
        report_problem(std::string(c.kept ? "--kept" : "--restore") + ": " + info.name +
                       " hebt keine Stände auf (siehe --help)");
        return 2;
    }
    if (c.kept && c.restore) {
        report_problem("--kept und --restore nur einzeln (siehe --help)");
        return 2;
    }
    if (!o.frontend.empty() || !o.record.empty() || !o.replay.empty()) {
        report_problem("--kept und --restore starten kein Spiel (siehe --help)");
        return 2;
    }
    std::string error;
    if (!enter_game_directory(&error, o.home)) {
        report_problem("Spielverzeichnis nicht nutzbar: " + error);
        return 1;
    }
    std::string out;
    int status = 0;
    if (c.kept) {
        status = info.list_kept(out);
    } else {
        if (!lock_game_directory(&error)) {
            report_problem(error);
            return 1;
        }
        status = info.restore_kept(*c.restore, out);
    }
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? status : 1;
}

// The clock of a look at the pet: the moment of --start, else now, standing
// still. Nothing is shown, played or read from a keyboard.
class StillClock : public Frontend {
  public:
    explicit StillClock(double epoch_seconds) : epoch_seconds_(epoch_seconds) {}
    void tick(Machine&) override {}
    double start_epoch_seconds() const override { return epoch_seconds_; }

  private:
    double epoch_seconds_;
};

double wall_clock_seconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// --status: reads the game directory without creating it, takes no lock (a
// running game saves through a rename, so a look never sees half a record)
// and writes nothing.
int show_status(const CommandLine& c, const ProgramInfo& info) {
    const Options& o = c.options;
    if (!info.status) {
        report_problem("--status: " + info.name + " hat kein Nuppelchen (siehe --help)");
        return 2;
    }
    double epoch = wall_clock_seconds();
    if (!o.start.empty() && !parse_start_time(o.start, &epoch)) {
        report_problem("--start braucht \"YYYY-MM-DD HH:MM:SS\", nicht \"" + o.start +
                       "\" (siehe --help)");
        return 2;
    }
    std::string error;
    bool found = false;
    if (!look_into_game_directory(&error, o.home, &found)) {
        report_problem("Spielverzeichnis nicht lesbar: " + error);
        return 1;
    }
    Machine& m = machine();
    StillClock clock(epoch - static_cast<double>(m.now_ns()) / 1e9);
    m.set_frontend(&clock);
    std::string out;
    int status = info.status(c.json, found, out);
    m.set_frontend(nullptr);
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? status : 1;
}

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& info, const std::function<int()>& body,
                const std::function<std::optional<int>()>& refuse) {
    set_program_name(info.name);

    // Started by nuppel: the parent's machine, directory and frontend; never
    // a run of its own when the link to them fails.
    Link link = attach_to_parent();
    if (link == Link::broken) {
        report_problem("keine Verbindung zum Spiel, das diesen Vorspann startete; Ende");
        return 1;
    }
    if (link == Link::attached) {
        install_stop_signals();
        std::optional<int> status = refuse ? refuse() : std::nullopt;
        try {
            if (!status) status = body();
        } catch (const StopRun& s) {
            status = s.exit_status;
        }
        detach_from_parent();
        return *status;
    }

    CommandLine c;
    Options& o = c.options;
    o.program = info.name;
    std::string error;
    if (!parse_options(argc, argv, &c, &error)) {
        report_problem(error + " (siehe --help)");
        return 2;
    }
    if (c.help) {
        print_help(info);
        return 0;
    }
    if (c.version) {
        std::printf("%s %s\n", info.name.c_str(), NUPPEL_VERSION);
        return 0;
    }
    if (headless_without_own_home(o)) {
        report_problem(
            "--headless spielt nur in einem eigenen Spielverzeichnis: --home DIR angeben oder "
            "NUPPEL_HOME setzen (das Nuppelchen des Spielers bleibt unberührt)");
        return 2;
    }
    std::vector<char> cwd(PATH_MAX + 1, '\0');
    if (getcwd(cwd.data(), PATH_MAX) != nullptr) {
        o.script = absolute(o.script, cwd.data());
        o.shots = absolute(o.shots, cwd.data());
        o.sound_log = absolute(o.sound_log, cwd.data());
        o.home = absolute(o.home, cwd.data());
        o.record = absolute(o.record, cwd.data());
        o.replay = absolute(o.replay, cwd.data());
    }
    if (c.status) return show_status(c, info);
    report_on_desktop_for(o);
    if (c.kept || c.restore) return kept_records(c, info);
    if (!o.replay.empty()) {
        return end_of_program(replay_recording(o, [&](const Options& r, const FrontendWrap& wrap) {
            return run_session(r, body, refuse, wrap, info.one_at_a_time);
        }));
    }
    int status = run_session(o, body, refuse, {}, info.one_at_a_time);
    // A start turned away, or one that could not show the game: a player who
    // started it from the desktop reads why in a dialog, now that nothing
    // waits for the game any more.
    show_held_desktop_reports();
    return end_of_program(status);
}

}  // namespace pc
