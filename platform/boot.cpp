#include "platform/boot.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/devices/files.h"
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

struct FrontendChoice {
    std::string_view name;
    std::unique_ptr<Frontend> (*make)(const Options& o, std::string* error);
    // The exit status when it cannot start: for the headless frontend that
    // is a bad script, which counts as a bad command line.
    int fail_status;
    std::string_view help;
};

// The frontends --frontend can name, in the order --help lists them.
constexpr std::array<FrontendChoice, 3> FRONTENDS = {{
    {"sdl", make_sdl_frontend, 1, "a window with sound"},
    {"terminal", make_terminal_frontend, 1, "the picture in a terminal of 256 colours or more"},
    {"headless", make_headless_frontend, 2, "keys from a script, no waiting (see below)"},
}};

const FrontendChoice* find_frontend(std::string_view name) {
    for (const FrontendChoice& f : FRONTENDS) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// The names joined: with "|" between them, or as "a, b or c".
std::string frontend_names(std::string_view separator, std::string_view last_separator) {
    std::string out;
    for (std::size_t i = 0; i < FRONTENDS.size(); ++i) {
        if (i > 0) out += i + 1 == FRONTENDS.size() ? last_separator : separator;
        out += FRONTENDS[i].name;
    }
    return out;
}

// What the command line asks for beyond the options of the frontends.
struct CommandLine {
    Options options;
    bool help = false;
    bool version = false;
    bool kept = false;
    std::optional<std::string> restore;
};

struct OptionChoice {
    std::string_view name;
    std::string_view value;  // the value's name in --help; empty for a switch
    // false with a reason when the value will not do.
    bool (*apply)(CommandLine& c, const std::string& value, std::string* error);
    bool headless_only;
    std::string_view help;
};

bool set_frontend(CommandLine& c, const std::string& v, std::string* error) {
    if (find_frontend(v) == nullptr) {
        *error = "unknown frontend '" + v + "' (" + frontend_names(", ", " or ") + ")";
        return false;
    }
    c.options.frontend = v;
    return true;
}

bool set_home(CommandLine& c, const std::string& v, std::string* error) {
    if (v.empty()) {
        *error = "--home wants a directory";
        return false;
    }
    c.options.home = v;
    return true;
}

bool set_timeout(CommandLine& c, const std::string& v, std::string* error) {
    char* end = nullptr;
    double s = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || !(s >= 0) || s > 1e9) {
        *error = "--timeout wants seconds, not '" + v + "'";
        return false;
    }
    c.options.timeout_s = s;
    return true;
}

// Every option of both programs, in the order --help lists them: first those
// of every frontend, then those of a scripted run.
constexpr std::array<OptionChoice, 15> OPTIONS = {{
    {"--frontend", "NAME", set_frontend, false, ""},  // listed with the frontends
    {"--home", "DIR", set_home, false, "the game directory (made when missing)"},
    {"--mute", "",
     [](CommandLine& c, const std::string&, std::string*) { return c.options.mute = true; }, false,
     "no sound"},
    {"--help", "", [](CommandLine& c, const std::string&, std::string*) { return c.help = true; },
     false, "this text"},
    {"--version", "",
     [](CommandLine& c, const std::string&, std::string*) { return c.version = true; }, false,
     "the version"},
    {"--kept", "", [](CommandLine& c, const std::string&, std::string*) { return c.kept = true; },
     false, "list the records put aside as nuppel.alt.N: number, age, saved, why"},
    {"--restore", "N",
     [](CommandLine& c, const std::string& v, std::string* error) {
         if (v.empty()) {
             *error = "--restore wants the number --kept shows";
             return false;
         }
         c.restore = v;
         return true;
     },
     false, "bring back record N of --kept (the current one is put aside first)"},
    {"--headless", "",
     [](CommandLine& c, const std::string&, std::string*) {
         c.options.frontend = "headless";
         return true;
     },
     false, "the same as --frontend headless"},
    {"--script", "FILE",
     [](CommandLine& c, const std::string& v, std::string*) {
         c.options.script = v;
         return true;
     },
     true, "the steps to play (see below)"},
    {"--start", "\"YYYY-MM-DD HH:MM:SS\"",
     [](CommandLine& c, const std::string& v, std::string*) {
         c.options.start = v;
         return true;
     },
     true, "the local date and time at which the machine clock starts (default: now)"},
    {"--shots", "DIR",
     [](CommandLine& c, const std::string& v, std::string*) {
         c.options.shots = v;
         return true;
     },
     true, "where 'shot' steps write NAME.png (default: the current directory)"},
    {"--sound-log", "FILE",
     [](CommandLine& c, const std::string& v, std::string*) {
         c.options.sound_log = v;
         return true;
     },
     true, "every note played: START FREQUENCY DURATION (seconds, Hz, seconds)"},
    // Listed on their own in --help.
    {"--record", "DIR",
     [](CommandLine& c, const std::string& v, std::string*) {
         c.options.record = v;
         return true;
     },
     false, ""},
    {"--replay", "DIR",
     [](CommandLine& c, const std::string& v, std::string*) {
         c.options.replay = v;
         return true;
     },
     false, ""},
    {"--timeout", "SECONDS", set_timeout, true,
     "machine seconds after which a run whose script is used up stops\n"
     "with exit status 3 (default 3600)"},
}};

const OptionChoice* find_option(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const OptionChoice& o : OPTIONS) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

// The option and its value's name as --help shows them.
std::string option_usage(const OptionChoice& o) {
    std::string s(o.name);
    if (!o.value.empty()) s += " " + std::string(o.value);
    return s;
}

// One line of --help: the option in a column of `width`, its text beside
// it; a text of several lines goes on under itself.
void print_option(std::string_view usage, int width, std::string_view help) {
    std::printf("  %-*.*s", width, static_cast<int>(usage.size()), usage.data());
    for (std::size_t at = 0; at <= help.size();) {
        std::size_t nl = std::min(help.find('\n', at), help.size());
        if (at > 0) std::printf("  %-*s", width, "");
        std::printf(" %.*s\n", static_cast<int>(nl - at), help.data() + at);
        at = nl + 1;
    }
}

void print_help(const ProgramInfo& info) {
    std::printf("Usage: %s [OPTIONS]\n%s\n\n", info.name.c_str(), info.description.c_str());
    std::printf("  %-34s how to show the game (default: a window\n",
                ("--frontend " + frontend_names("|", "|")).c_str());
    std::printf("  %-34s when a display is there, else the terminal)\n", "");
    for (const FrontendChoice& f : FRONTENDS) {
        std::printf("      %-10.*s %.*s\n", static_cast<int>(f.name.size()), f.name.data(),
                    static_cast<int>(f.help.size()), f.help.data());
    }
    for (const OptionChoice& o : OPTIONS) {
        if (!o.headless_only && !o.help.empty()) print_option(option_usage(o), 34, o.help);
    }
    std::printf(
        "\n"
        "In the window: Alt+Enter or F11 full screen, F12 a screenshot into the game\n"
        "directory, F9 square pixels instead of the 4:3 picture. Window size, full\n"
        "screen, square pixels and sound (mute=1) are kept in fenster.txt there.\n"
        "\n"
        "Driving the game by script, always in a game directory of its own, never\n"
        "in the player's (without --home or NUPPEL_HOME it refuses, status 2):\n"
        "  %s --headless --home DIR --script FILE [--start \"YYYY-MM-DD HH:MM:SS\"]\n"
        "         [--shots DIR] [--sound-log FILE] [--timeout SECONDS]\n",
        info.name.c_str());
    for (const OptionChoice& o : OPTIONS) {
        if (o.headless_only && o.name != "--script") print_option(o.name, 12, o.help);
    }
    std::printf(
        "  Script steps, one per line ('#' starts a comment):\n"
        "    wait S     let S seconds of machine time pass\n"
        "    key K      a key: one printable character, or ESC ENTER SPACE UP DOWN LEFT RIGHT\n"
        "    shot NAME  save the screen as an indexed PNG\n"
        "    stop       end the run as a closed window ends it (the pet saved)\n"
        "    Keys with names besides: TAB BACKSPACE HOME END PGUP PGDN INSERT DELETE\n"
        "    F1..F8, CTRL-A..CTRL-Z, and CODE:CHARACTER:SCAN for any other.\n"
        "  Exit status: 0 the game ended by itself, 1 not saved or no game possible here,\n"
        "  2 bad command line or script, 3 timeout.\n"
        "\n"
        "Recording a run and playing it again:\n"
        "  --record DIR  (with any frontend) keeps the run in the new or empty folder DIR:\n"
        "               start/ the files it started from, script.txt its keys, F12 pictures\n"
        "               and stops as a script (a comment names its start), end/ the\n"
        "               files it wrote, sound.txt its notes\n"
        "  --replay DIR  plays the recording again headless on a copy of DIR/start and\n"
        "               prints \"gleich / identical\" (exit status 0) or the first\n"
        "               difference from DIR/end and DIR/sound.txt (exit status 1);\n"
        "               with --frontend sdl or terminal it is shown at the game's pace\n"
        "               instead, the player's keys ignored but ESC, which stops watching.\n"
        "               Nothing is written to the game directory or the printer.\n"
        "\n"
        "Files live in --home DIR, else $NUPPEL_HOME, else $XDG_DATA_HOME/nuppel, else\n"
        "~/.local/share/nuppel.\n"
        "Printed pages go to the default CUPS printer; NUPPEL_PRINTER=QUEUE names another,\n"
        "NUPPEL_PRINTER=file:PATH sends the printer port's bytes to PATH instead.\n");
}

std::string absolute(const std::string& path, const std::string& cwd) {
    if (path.empty() || path[0] == '/') return path;
    return cwd + "/" + path;
}

// false with a reason for a command line it does not understand.
bool parse_options(int argc, char** argv, CommandLine* c, std::string* error) {
    bool scripted = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        const OptionChoice* option = find_option(arg);
        if (option == nullptr) {
            *error = "unknown option '" + arg + "'";
            return false;
        }
        if (!option->value.empty()) {
            if (!has_value) {
                if (i + 1 >= argc) {
                    *error = arg + " needs a value";
                    return false;
                }
                value = argv[++i];
            }
        } else if (has_value) {
            *error = arg + " takes no value";
            return false;
        }
        if (!option->apply(*c, value, error)) return false;
        if (option->headless_only) scripted = true;
    }
    const Options& o = c->options;
    if (!o.replay.empty() && (scripted || !o.record.empty() || !o.home.empty())) {
        *error = "--replay takes its script, start, sound log and files from the recording";
        return false;
    }
    if (scripted && o.frontend != "headless") {
        std::vector<std::string_view> names;
        for (const OptionChoice& option : OPTIONS) {
            if (option.headless_only) names.push_back(option.name);
        }
        *error = "";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) *error += i + 1 == names.size() ? " and " : ", ";
            *error += names[i];
        }
        *error += " need --headless";
        return false;
    }
    return true;
}

// A script never plays the player's own pet: a headless run needs a game
// directory named for it. A replay plays in a copy of its own.
bool headless_without_own_home(const Options& o) {
    if (o.frontend != "headless" || !o.home.empty() || !o.replay.empty()) return false;
    const char* h = std::getenv("NUPPEL_HOME");
    return h == nullptr || *h == '\0';
}

// The frontend the command line names; else a window where there is a
// display, and the terminal where there is none or the window cannot open.
std::unique_ptr<Frontend> choose_frontend(const Options& o, int* status) {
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
            why_window = "no display";
        }
        if (!f && !terminal_present()) {
            // Started from nowhere a player could watch: say how to play.
            *status = 2;
            report_problem("no display and no terminal to play on: start " + o.program +
                           " in a desktop or a terminal, or drive it by script with --headless "
                           "--home DIR --script FILE (see --help)");
            return nullptr;
        }
        if (!f) {
            f = find_frontend("terminal")->make(o, &error);
            if (!f) error = why_window + "; " + error;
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
    // Before the run reads anything, the recording keeps what it starts from.
    std::unique_ptr<Recording> recording;
    if (!o.record.empty()) {
        recording = Recording::begin(o.record, game_directory(), &error);
        if (!recording) {
            report_problem("--record: " + error);
            return 2;
        }
    }
    if (one_at_a_time && !lock_game_directory(&error)) {
        report_problem(error);
        return 1;
    }

    // Before the window opens, so that a signal while it does is a stop
    // request like any other, not the end of the program.
    install_stop_signals();
    int fail_status = 1;
    std::unique_ptr<Frontend> frontend = choose_frontend(o, &fail_status);
    if (frontend && wrap) frontend = wrap(std::move(frontend));
    if (!frontend) return fail_status;
    if (recording) frontend = recording->wrap(std::move(frontend));
    m.set_frontend(frontend.get());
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
                       " keeps no records (try --help)");
        return 2;
    }
    if (c.kept && c.restore) {
        report_problem("--kept and --restore one at a time (try --help)");
        return 2;
    }
    if (!o.frontend.empty() || !o.record.empty() || !o.replay.empty()) {
        report_problem("--kept and --restore run no game (try --help)");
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
        report_problem(error + " (try --help)");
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
            "--headless plays only in a game directory of its own: give --home DIR or set "
            "NUPPEL_HOME (the player's pet stays untouched)");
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
    if (c.kept || c.restore) return kept_records(c, info);
    if (!o.replay.empty()) {
        return replay_recording(o, [&](const Options& r, const FrontendWrap& wrap) {
            return run_session(r, body, refuse, wrap, info.one_at_a_time);
        });
    }
    return run_session(o, body, refuse, {}, info.one_at_a_time);
}

}  // namespace pc
