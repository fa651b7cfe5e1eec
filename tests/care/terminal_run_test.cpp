// The game in a terminal, as a player sees it: a real terminal of a given
// size (tmux), the screen read back as the characters on it. A small
// terminal must still show the menu, the panel and the pet's words as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/player_tools.h"
#include "tests/support/sound_runs.h"

using testing_support::GameDir;
using testing_support::TmuxSession;

namespace {

bool has(const std::string& screen, const std::string& what) {
    return screen.find(what) != std::string::npos;
}

// nuppel in the terminal on a fresh game directory: it installs and
// hatches a new pet, which greets the player.
std::string game_command(const GameDir& dir, const std::string& env = "",
                         const std::string& args = "") {
    return "env NUPPEL_HOME='" + dir.home().string() + "' " + env + " '" +
           testing_support::bin_path("nuppel") + "' " + args + " 2>'" +
           (dir.home() / "stderr.txt").string() + "'";
}

#define SKIP_WITHOUT_TMUX() \
    if (testing_support::find_tool("tmux").empty()) GTEST_SKIP() << "tmux is not installed"

// ------------------------------------------------------------------ sizes

struct SizeCase {
    const char* name;
    int cols, rows;
    bool texts_as_characters;  // smaller than full resolution
};

class TerminalSize : public ::testing::TestWithParam<SizeCase> {};

const SizeCase SIZES[] = {
    {"Small80x24", 80, 24, true},
    {"Tall80x50", 80, 50, true},
    {"Wide200x40", 200, 40, true},
    {"Full330x130", 330, 130, false},
};

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalSize, ::testing::ValuesIn(SIZES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TerminalSize, TextsReadAsCharactersWhereThePictureIsShrunk) {
    SKIP_WITHOUT_TMUX();
    const SizeCase& c = GetParam();
    GameDir dir;
    TmuxSession tmux(dir.home(), c.cols, c.rows, game_command(dir, "SDL_AUDIODRIVER=dummy"));
    ASSERT_TRUE(tmux.started());
    const std::string hint = "Volle Auflösung ab 320×120 Zeichen";
    bool hint_seen = false;
    auto cared_for = [&](const std::string& s) {
        hint_seen = hint_seen || has(s, hint);
        return has(s, "Essen") && has(s, "Spielen") && has(s, "Gewicht:") &&
               has(s, "Nuppelchen!!!");
    };
    if (c.texts_as_characters) {
        std::string s = tmux.wait_for(cared_for);
        EXPECT_TRUE(cared_for(s)) << "the screen at " << c.cols << "x" << c.rows << ":\n"
                                  << s << "\n"
                                  << dir.read("stderr.txt");
        EXPECT_TRUE(hint_seen) << "a line tells the size for full resolution";
        // The pet's words stand on one line as the game wrote them.
        EXPECT_TRUE(has(s, "Ich bin dein neues Nuppelchen!!!")) << s;
    } else {
        // At full resolution every pixel has its own half cell: the texts
        // are pixels like the rest, and no hint is needed.
        std::string s = tmux.wait_for([&](const std::string& s) {
            hint_seen = hint_seen || has(s, hint);
            return has(s, "\xe2\x96\x80");  // the picture is being drawn
        });
        std::string later = tmux.wait_for(
            [&](const std::string& s) {
                hint_seen = hint_seen || has(s, hint);
                return has(s, "Essen");
            },
            12);
        EXPECT_FALSE(has(later, "Essen")) << later;
        EXPECT_FALSE(hint_seen);
    }
}

// ------------------------------------------------------------------ colours

struct ColourCase {
    const char* name;
    const char* env;
    bool plays;
    const char* sequence;  // what the colours are sent as, or the refusal
};

class TerminalColours : public ::testing::TestWithParam<ColourCase> {};

const ColourCase COLOURS[] = {
    {"EightColoursAreRefused", "TERM=screen", false,
     "TERM=screen zeigt 8 Farben, das Spiel braucht 256"},
    {"TwoHundredFiftySix", "TERM=xterm-256color", true, "[38;5;"},
    {"TrueColourWhenAnnounced", "TERM=xterm-256color COLORTERM=truecolor", true, "[38;2;"},
    {"TrueColourOnAnEightColourName", "TERM=screen COLORTERM=24bit", true, "[38;2;"},
};

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalColours, ::testing::ValuesIn(COLOURS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TerminalColours, AsManyColoursAsTheTerminalHasOrAClearLine) {
    SKIP_WITHOUT_TMUX();
    const ColourCase& c = GetParam();
    GameDir dir;
    TmuxSession tmux(dir.home(), 80, 24,
                     game_command(dir, std::string("SDL_AUDIODRIVER=dummy ") + c.env));
    ASSERT_TRUE(tmux.started());
    if (!c.plays) {
        tmux.wait_for([&](const std::string&) { return tmux.exit_status().has_value(); }, 30);
        EXPECT_EQ(tmux.exit_status(), 1);
        std::string err = dir.read("stderr.txt");
        EXPECT_NE(err.find(c.sequence), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        return;
    }
    tmux.wait_for([](const std::string& s) { return has(s, "Essen"); });
    std::string colours = tmux.screen(true);
    EXPECT_NE(colours.find(c.sequence), std::string::npos) << colours.substr(0, 400);
}

// ------------------------------------------------------------------ sound

struct SoundCase {
    const char* name;
    const char* env;
    const char* args;
    bool sounds;
};

class TerminalSound : public ::testing::TestWithParam<SoundCase> {};

const SoundCase SOUNDS[] = {
    {"OnTheSoundCard", "", "", true},
    {"SilentOverARemoteLogin", "SSH_CONNECTION='192.0.2.1 50000 192.0.2.2 22'", "", false},
    {"ForwardedSoundIsThePlayers", "SSH_CONNECTION='192.0.2.1 50000 192.0.2.2 22' PULSE_SERVER=x",
     "", true},
    {"Muted", "", "--mute", false},
};

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalSound, ::testing::ValuesIn(SOUNDS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TerminalSound, TheGreetingBeepsWhereThePlayerCanHearIt) {
    SKIP_WITHOUT_TMUX();
    const SoundCase& c = GetParam();
    GameDir dir;
    std::string audio = (dir.home() / "audio.raw").string();
    {
        TmuxSession tmux(
            dir.home(), 80, 24,
            game_command(dir, "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + audio + "' " + c.env,
                         c.args));
        ASSERT_TRUE(tmux.started());
        // The pet says hello letter by letter, a beep to each word.
        std::string s = tmux.wait_for([](const std::string& s) { return has(s, "Nuppelchen!!!"); });
        ASSERT_TRUE(has(s, "Nuppelchen!!!")) << s << dir.read("stderr.txt");
    }
    const int rate = 44100;
    auto runs = testing_support::sounding_runs(testing_support::read_samples(audio), rate);
    if (!c.sounds) {
        EXPECT_TRUE(runs.empty()) << runs.size() << " sounds";
        return;
    }
    // The hatching knocks first; each word of the greeting then begins with
    // octave 1's C.
    auto beeps = std::count_if(runs.begin(), runs.end(),
                               [](const auto& r) { return std::abs(r.freq_hz - 65.406) < 0.5; });
    EXPECT_GE(beeps, 3) << runs.size() << " sounds, not the greeting's beeps among them";
}

TEST(TerminalTooSmall, OneLineSaysSoAndTheGameGoesOn) {
    SKIP_WITHOUT_TMUX();
    GameDir dir;
    TmuxSession tmux(dir.home(), 40, 12, game_command(dir, "SDL_AUDIODRIVER=dummy"));
    ASSERT_TRUE(tmux.started());
    const std::string line = "Terminal zu klein: 40×12 (ab 63×24)";
    std::string s = tmux.wait_for([&](const std::string& s) { return has(s, line); });
    EXPECT_TRUE(has(s, line)) << s;
    // Nothing else: no texts run into each other, no picture.
    int lines_with_text = 0;
    for (std::size_t at = 0; at < s.size();) {
        std::size_t end = std::min(s.find('\n', at), s.size());
        if (s.find_first_not_of(' ', at) < end) ++lines_with_text;
        at = end + 1;
    }
    EXPECT_EQ(lines_with_text, 1) << s;
    EXPECT_FALSE(tmux.exit_status().has_value()) << "the pet is still played";
}

// ------------------------------------------------------------------ reports

// A save that fails stands beside the picture while the pet is played, and
// on the normal screen once the game has ended: stderr under the alternate
// screen would be drawn over at once.
TEST(TerminalReports, AFailedSaveIsOnThePaneDuringPlayAndAfterTheGame) {
    SKIP_WITHOUT_TMUX();
    GameDir dir;
    // A living pet: its first save comes at midnight, which comes soon, or
    // else a minute of the wall clock into the care loop. (A pet waiting to
    // hatch would not be played at all when it cannot be saved.)
    dir.install_record(testing_support::Record{}.lines());
    // A quick machine: the title comes to its chick at once.
    dir.write("speed.txt", "10\r\n");
    testing_support::ReadOnlyFolder root(dir.root());
    if (!root.ok()) GTEST_SKIP() << "no read-only folder can be made here";
    // Standard error on the pane, as a player starts the game.
    std::string command = "env NUPPEL_HOME='" + dir.home().string() + "' SDL_AUDIODRIVER=dummy " +
                          testing_support::zone_before_midnight(15) + " '" +
                          testing_support::bin_path("nuppel") + "'";
    TmuxSession tmux(dir.home(), 80, 24, command);
    ASSERT_TRUE(tmux.started());
    const std::string failed = "konnte nicht gespeichert werden";
    std::string playing = tmux.wait_for(
        [&](const std::string& s) {
            // The title's chick waits for a key.
            if (has(s, "PIXEL HATCHLING")) tmux.send_keys({"Space"});
            return has(s, failed) && has(s, "Essen") && has(s, "Spielen");
        },
        150);
    ASSERT_TRUE(has(playing, failed)) << playing;
    ASSERT_TRUE(has(playing, "Essen")) << "the report beside the game:\n" << playing;
    // On the line of its own at the bottom, not wherever stderr's cursor was.
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < playing.size();) {
        std::size_t end = playing.find('\n', at);
        if (end == std::string::npos) end = playing.size();
        rows.push_back(playing.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(rows.size(), 24u) << playing;
    // The line is as wide as the pane: the path at its end may be cut, and
    // then ends in an ellipsis.
    const std::string report =
        "Der Stand des Nuppelchens " + failed + ": " + (dir.root() / "nuppel.npl").string();
    std::string shown = rows[23].substr(0, rows[23].find_last_not_of(' ') + 1);
    const std::string ellipsis = "\xe2\x80\xa6";
    if (shown.size() >= ellipsis.size() && shown.ends_with(ellipsis)) {
        shown.resize(shown.size() - ellipsis.size());
    }
    EXPECT_TRUE(report.starts_with(shown) && has(shown, "Der Stand des Nuppelchens " + failed))
        << playing;
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [&](const std::string& r) { return has(r, failed); }),
              1)
        << playing;
    ASSERT_FALSE(tmux.exit_status().has_value());
    tmux.send_keys({"Escape"});
    std::string after = tmux.wait_for(
        [&](const std::string& s) { return tmux.exit_status().has_value() && has(s, failed); });
    EXPECT_EQ(tmux.exit_status(), 1) << after;
    // The normal screen wraps the long line where the pane ends.
    std::string joined = after;
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_TRUE(has(joined, "nuppel: " + report)) << after;
    EXPECT_FALSE(has(after, "Essen")) << "the normal screen is back:\n" << after;
}

// ------------------------------------------------------------------ nowhere

TEST(TerminalNowhere, WithoutDisplayOrTerminalOneLineSaysHowToPlay) {
    GameDir dir;
    // Standard input from /dev/null, no DISPLAY: started by a service, say.
    int pid = testing_support::start_program(dir, {testing_support::bin_path("nuppel")},
                                             {"WAYLAND_DISPLAY="});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(testing_support::wait_program(pid, 60), 2);
    std::string err = dir.read("stderr.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("--headless --home DIR --script FILE"), std::string::npos) << err;
    EXPECT_FALSE(dir.exists("nuppel.npl")) << "no game was played";
}

}  // namespace
