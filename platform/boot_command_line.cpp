// Reading the command line and writing --help.
#include "platform/boot_command_line.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace pc {

namespace {

// The frontends --frontend can name, in the order --help lists them.
constexpr std::array<FrontendChoice, 3> FRONTENDS = {{
    {"sdl", make_sdl_frontend, 1, "a window with sound"},
    {"terminal", make_terminal_frontend, 1, "the picture in a terminal of 256 colours or more"},
    {"headless", make_headless_frontend, 2, "keys from a script, no waiting (see below)"},
}};

// The names joined: with "|" between them, or as "a, b or c".
std::string frontend_names(std::string_view separator, std::string_view last_separator) {
    // With ", " and " oder " this gives "sdl, terminal oder headless" for an error message; with
    // "|" twice it gives "sdl|terminal|headless" for the usage line. Both grow with FRONTENDS.
    std::string out;
    for (std::size_t i = 0; i < FRONTENDS.size(); ++i) {
        if (i > 0) out += i + 1 == FRONTENDS.size() ? last_separator : separator;
        out += FRONTENDS[i].name;
    }
    return out;
}

// One row drives both parse_options and print_help. An empty `value` makes the option a switch,
// which refuses "=VALUE"; otherwise a value is required. `headless_only` moves the option to the
// scripted part of the help and makes parse_options demand the headless frontend. An empty `help`
// keeps it out of the general list, for options described elsewhere in the text.
struct OptionChoice {
    std::string_view name;
    std::string_view value;  // the value's name in --help; empty for a switch
    // false with a reason when the value will not do.
    bool (*apply)(CommandLine& c, const std::string& value, std::string* error);
    bool headless_only;
    std::string_view help;
};

bool set_frontend(CommandLine& c, const std::string& v, std::string* error) {
    // The name is checked before it is stored, so an empty options.frontend can only mean that no
    // frontend was asked for; parse_options relies on that.
    if (find_frontend(v) == nullptr) {
        *error = "unbekanntes Frontend '" + v + "' (" + frontend_names(", ", " oder ") + ")";
        return false;
    }
    c.options.frontend = v;
    return true;
}

bool set_home(CommandLine& c, const std::string& v, std::string* error) {
    // "--home=" arrives here as an empty value. Refusing it keeps an empty options.home meaning
    // "not given", which the --replay check tests.
    if (v.empty()) {
        *error = "--home braucht ein Verzeichnis";
        return false;
    }
    c.options.home = v;
    return true;
}

bool set_timeout(CommandLine& c, const std::string& v, std::string* error) {
    char* end = nullptr;
    double s = std::strtod(v.c_str(), &end);
    // The empty text needs its own test, since strtod would read it as 0 with nothing left over.
    // Text left after the number, as in "10s", fails on *end. Writing !(s >= 0) instead of s < 0
    // also turns away NaN, and the upper bound turns away infinity.
    if (v.empty() || *end != '\0' || !(s >= 0) || s > MAX_TIMEOUT_S) {
        *error = "--timeout braucht Sekunden, nicht '" + v + "'";
        return false;
    }
    c.options.timeout_s = s;
    return true;
}

// Every option of both programs, in the order --help lists them: first those
// of every frontend, then those of a scripted run.
constexpr std::array<OptionChoice, 17> OPTIONS = {{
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
     false,
     "list the records put aside as nuppel.alt.N:\n"
     "number, age, saved, why"},
    {"--restore", "N",
     [](CommandLine& c, const std::string& v, std::string* error) {
         if (v.empty()) {
             *error = "--restore braucht eine Nummer, die --kept zeigt";
             return false;
         }
         // The value stays text; whether such a record exists is not decided here. Being an
         // optional, `restore` also tells that the option was given at all.
         c.restore = v;
         return true;
     },
     false,
     "bring back record N of --kept (the current\n"
     "one is put aside first)"},
    {"--status", "",
     [](CommandLine& c, const std::string&, std::string*) { return c.status = true; }, false,
     "how the pet is doing as a start now would\n"
     "find it, and what staying away would cost;\n"
     "starts no game, writes nothing. Exit status\n"
     "0 alive, 3 dead, 1 no pet. --start \"YYYY-MM-DD\n"
     "HH:MM:SS\" looks as at that moment"},
    {"--json", "", [](CommandLine& c, const std::string&, std::string*) { return c.json = true; },
     false,
     "with --status: one JSON object instead of\n"
     "the text"},
    {"--headless", "",
     [](CommandLine& c, const std::string&, std::string*) {
         // This writes the same field as --frontend, so the later of the two wins: "--headless
         // --frontend sdl" ends as sdl, and a --script beside it is then refused.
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
         // The text is kept unread, so a malformed date passes parse_options without complaint.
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
         // Recording works with any frontend, so this row is not headless_only, and --record alone
         // never makes a run count as scripted.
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

// Matches whole names only, without abbreviations or regard for case, and gives nullptr for an
// unknown one. The pointer leads into the constant table and stays valid for the whole run.
const OptionChoice* find_option(std::string_view name) {
    // The short forms become long names before the search, so the table needs no rows for them.
    if (name == "-h") name = "--help";
    if (name == "-V") name = "--version";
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
    // The precision bounds the read, because a string_view need not end in a null byte. A usage
    // longer than `width` is not cut; it pushes its text to the right.
    std::printf("  %-*.*s", width, static_cast<int>(usage.size()), usage.data());
    // "ab\ncd" has size 5: the first pass prints "ab" and sets `at` to 3, the second finds no line
    // end, takes 5 instead, prints "cd" and leaves with `at` at 6. The <= lets an empty text still
    // print its line end.
    for (std::size_t at = 0; at <= help.size();) {
        std::size_t nl = std::min(help.find('\n', at), help.size());
        // The first line already has the usage in its column; later ones need blanks of the same
        // width.
        if (at > 0) std::printf("  %-*s", width, "");
        std::printf(" %.*s\n", static_cast<int>(nl - at), help.data() + at);
        at = nl + 1;
    }
}

}  // namespace

// Also serves set_frontend as the test of whether a name is valid, so a frontend added to the
// table is accepted without further change.
const FrontendChoice* find_frontend(std::string_view name) {
    for (const FrontendChoice& f : FRONTENDS) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

void print_help(const ProgramInfo& info) {
    std::printf("Usage: %s [OPTIONS]\n%s\n\n", info.name.c_str(), info.description.c_str());
    // The joined usage takes 32 of the 34 columns, so one more frontend name would push the text
    // beside it out of line.
    std::printf("  %-34s how to show the game (default: a window\n",
                ("--frontend " + frontend_names("|", "|")).c_str());
    std::printf("  %-34s when a display is there, else the terminal)\n", "");
    for (const FrontendChoice& f : FRONTENDS) {
        std::printf("      %-10.*s %.*s\n", static_cast<int>(f.name.size()), f.name.data(),
                    static_cast<int>(f.help.size()), f.help.data());
    }
    // The first of two passes over OPTIONS: here the options of every frontend, further down those
    // of a scripted run.
    for (const OptionChoice& o : OPTIONS) {
        bool status_option = o.name == "--status" || o.name == "--json";
        // An empty std::function tests as false, so a program that cannot report on a pet does not
        // list these two.
        if (status_option && !info.status) continue;
        if (!o.headless_only && !o.help.empty()) print_option(option_usage(o), 34, o.help);
    }
    // This text is a printf format whose single conversion takes the program's name; a literal
    // percent sign added here must be doubled.
    std::printf(
        "\n"
        "  -h, -V                             the same as --help, --version\n"
        "\n"
        "The game's keys: in the room 1 feed, 2 the games, 3 clean up, 4 the\n"
        "injection, 5 the light, ESC saves and ends. In the games: the cursor keys,\n"
        "Enter, Space and 8 as each game's page says, ESC leaves; at the gravestone\n"
        "y or n.\n"
        "\n"
        "Window keys, never passed to the game: Alt+Enter or F11 full screen, F12 a\n"
        "screenshot (bildschirm-NNN.png) into Nuppelchen in the desktop's pictures\n"
        "folder (xdg-user-dir PICTURES, else ~/Pictures), F9 square pixels instead\n"
        "of the 4:3 picture, F10 sound off and on (also in the terminal). Window\n"
        "place and size, full screen, square pixels, sound (mute=1) and another\n"
        "pictures folder (pictures=/PATH) are kept in fenster.txt in the game directory.\n"
        "\n"
        "Driving the game by script, always in a game directory of its own, never\n"
        "in the player's (without --home or NUPPEL_HOME it refuses, status 2):\n"
        "  %s --headless --home DIR --script FILE [--start \"YYYY-MM-DD HH:MM:SS\"]\n"
        "         [--shots DIR] [--sound-log FILE] [--timeout SECONDS]\n",
        info.name.c_str());
    for (const OptionChoice& o : OPTIONS) {
        // Only the names go into this narrow column, since the usage line just above shows their
        // values. --script is left out because that line and the list of steps below cover it.
        if (o.headless_only && o.name != "--script") print_option(o.name, 12, o.help);
    }
    // This too is a format string, though it takes no arguments, so a percent sign would have to
    // be doubled.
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
        "               prints \"gleich\" (exit status 0) or the first\n"
        "               difference from DIR/end and DIR/sound.txt (exit status 1;\n"
        "               2 for a recording that is incomplete or cannot be read);\n"
        "               with --frontend sdl or terminal it is shown at the game's pace\n"
        "               instead, the player's keys ignored but ESC, which stops watching.\n"
        "               Nothing is written to the game directory or the printer.\n"
        "\n"
        "Files live in --home DIR, else $NUPPEL_HOME, else $XDG_DATA_HOME/nuppel, else\n"
        "~/.local/share/nuppel.\n"
        "Printed pages go to the default CUPS printer; NUPPEL_PRINTER=QUEUE names another,\n"
        "NUPPEL_PRINTER=file:PATH sends the printer port's bytes to PATH instead.\n");
}

// Purely textual: "runs/a" from "/tmp" becomes "/tmp/runs/a", while ".." and links are left as
// they stand and the disk is not consulted.
std::string absolute(const std::string& path, const std::string& cwd) {
    if (path.empty() || path[0] == '/') return path;
    return cwd + "/" + path;
}

// false with a reason for a command line it does not understand.
bool parse_options(int argc, char** argv, CommandLine* c, std::string* error) {
    // --start is tracked apart from the other script options because it means something different
    // beside --status; the two are joined only after that case is done.
    bool scripted = false;
    bool start_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        // Only arguments beginning with "--" are split, and at the first "=", so "--home=a=b"
        // gives the value "a=b". The value must be taken before `arg` is shortened.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        const OptionChoice* option = find_option(arg);
        if (option == nullptr) {
            *error = "unbekannte Option '" + arg + "'";
            return false;
        }
        if (!option->value.empty()) {
            // Without "=" the next argument is the value whatever it looks like: "--home --mute"
            // names a directory "--mute". Advancing i keeps it from being read again as an option.
            if (!has_value) {
                if (i + 1 >= argc) {
                    *error = arg + " braucht einen Wert";
                    return false;
                }
                value = argv[++i];
            }
        } else if (has_value) {
            *error = arg + " nimmt keinen Wert";
            return false;
        }
        // Values go straight into *c, so a repeated option overwrites the earlier value, and after
        // a failure *c holds whatever came before the bad argument.
        if (!option->apply(*c, value, error)) return false;
        // --status takes the moment to look at from --start as well.
        if (option->headless_only && option->name != "--start") scripted = true;
        if (option->name == "--start") start_given = true;
    }
    // The checks on combinations wait until all arguments are read, so the order of options on the
    // command line does not matter to them.
    const Options& o = c->options;
    if (c->json && !c->status) {
        *error = "--json gibt es nur mit --status";
        return false;
    }
    if (c->status) {
        // --headless is caught here as well, because it fills options.frontend.
        if (scripted || !o.frontend.empty() || !o.record.empty() || !o.replay.empty() || c->kept ||
            c->restore) {
            *error = "--status startet kein Spiel: dazu passen nur --home, --start und --json";
            return false;
        }
        // Leaving here lets --status go with --start without the headless frontend that the check
        // further down would demand.
        return true;
    }
    scripted = scripted || start_given;
    // --frontend is not among the refused options, since a replay may be watched in a window or
    // terminal.
    if (!o.replay.empty() && (scripted || !o.record.empty() || !o.home.empty())) {
        *error = "--replay nimmt Skript, Startzeit, Tonprotokoll und Dateien aus der Aufnahme";
        return false;
    }
    // An empty frontend fails too: a scripted run must ask for headless outright and does not get
    // it by default.
    if (scripted && o.frontend != "headless") {
        // The names come from the table, so the message reads "--script, --start, --shots,
        // --sound-log und --timeout gehen nur mit --headless" and follows any new headless_only
        // row.
        std::vector<std::string_view> names;
        for (const OptionChoice& option : OPTIONS) {
            if (option.headless_only) names.push_back(option.name);
        }
        *error = "";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) *error += i + 1 == names.size() ? " und " : ", ";
            *error += names[i];
        }
        *error += " gehen nur mit --headless";
        return false;
    }
    return true;
}

}  // namespace pc
