// Each game played once in the game's own window on an X display, with the
// keys sent through the X server as a keyboard would send them, and F12
// screenshots of what the window showed. Each game has an X server of its
// own, so that no other test's window covers its window when it is read
// back. Skipped where there is no Xvfb or no xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/games/game_session.h"
#include "tests/support/commands.h"
#include "tests/support/game_window.h"
#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/player_tools.h"

namespace {

using namespace games_testing;
using testing_support::GameDir;
using testing_support::on_path;
using testing_support::output_of;

using testing_support::row_starts;
using testing_support::ScreenTest;

// One thing the player does: a key (an X key name, or F12 for a
// screenshot), then the screen it waits for before the next (none: the key
// waits in the keyboard buffer for the game, as on the real keyboard).
// With `again`, a key that the game may swallow (the reaction board reads
// keys it does not judge) is pressed again until the screen shows.
struct Press {
    std::string key;
    ScreenTest until;
    bool again = false;
};

struct WindowCase {
    const char* name;
    int age_days;
    std::vector<Press> presses;
    // What the screenshots must show, one check per F12, in order.
    std::vector<bool (*)(const pc::IndexedImage&)> shows;
    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

bool reaction_board(const pc::IndexedImage& img) {
    return at(img, 100, 30) == 11 && at(img, 100, 140) == 10 && at(img, 160, 50) == 9 &&
           trimmed_row(img, 22).rfind("Versuch Nr:", 0) == 0;
}
bool left_chest_open(const pc::IndexedImage& img) {
    return at(img, 50, 90) == 114 && at(img, 35, 90) == 185 &&
           trimmed_row(img, 20) == "Nochmals? (y/n)";
}
// The basket went right from the middle.
bool basket_field(const pc::IndexedImage& img) {
    return at(img, 1, 100) == 11 && at(img, 160, 190) == 10 &&
           count(img, 6, 170, 166, 319, 166) > 5 && count(img, 6, 0, 166, 150, 166) == 0;
}
bool hockey_rally(const pc::IndexedImage& img) {
    return at(img, 0, 100) == 15 && at(img, 160, 170) == 15 && at(img, 308, 100) != 0 &&
           text_row(img, 23).find("TIME:") != std::string::npos;
}
bool menu(const pc::IndexedImage& img) {
    return trimmed_row(img, 2) == "S P I E L E" && text_row(img, 8).substr(4, 3) == "(*)";
}
bool room(const pc::IndexedImage& img) {
    return at(img, 200, 60) == 11 && at(img, 80, 20) == 1;
}

// The attempt the reaction board counts, from the first.
ScreenTest attempt(int n) {
    return [n](const pc::IndexedImage& img) {
        return trimmed_row(img, 22) == "Versuch Nr:  " + std::to_string(n);
    };
}
// The instructions of a game, by their heading.
ScreenTest instructions(int row, const char* heading) {
    return row_starts(row, heading);
}
// A line of text anywhere on the screen.
ScreenTest shows_text(const std::string& text) {
    return [text](const pc::IndexedImage& img) {
        for (int row = 1; row <= 25; ++row) {
            if (trimmed_row(img, row) == text) return true;
        }
        return false;
    };
}

class WindowGame : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowGame, IsPlayedWithKeysThroughTheXServer) {
    if (!on_path("xdotool")) GTEST_SKIP() << "no xdotool";
    const testing_support::VirtualDisplay x(1920, 1200);
    if (!x.ok()) GTEST_SKIP() << "no Xvfb here";
    const std::string display = x.name();

    GameDir dir;
    testing_support::Record r = testing_support::saved_today();
    r.age_days = GetParam().age_days;
    r.satiety = 5;
    dir.install_record(r.lines());
    dir.write("speed.txt", "1000\r\n");
    // The pictures stay with the game for this test, not in a real home.
    dir.write("fenster.txt", "pictures=" + dir.home().string() + "\n");
    const int pid = testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--frontend", "sdl", "--mute"},
        {std::string("DISPLAY=") + display, "SDL_VIDEODRIVER=x11"});
    ASSERT_GT(pid, 0);
    const std::string window =
        output_of({"xdotool", "search", "--sync", "--pid", std::to_string(pid)},
                  {std::string("DISPLAY=") + display}, 20);
    if (window.empty()) {
        kill(pid, SIGTERM);
        testing_support::wait_program(pid, 30);
        GTEST_SKIP() << "no window came: " << dir.read("stderr.txt");
    }
    const testing_support::GameWindow game(display, window.substr(0, window.find('\n')));
    int pictures = 0;
    auto press = [&](const Press& p) {
        game.key(p.key);
        if (p.key == "F12") {
            // The picture is on disk once its file is whole.
            char name[32];
            std::snprintf(name, sizeof name, "bildschirm-%03d.png", ++pictures);
            testing_support::wait_until(
                [&] { return pc::decode_indexed_png(dir.read(name)).width == 320; }, 60);
        }
        // A swallowed key is pressed again after a look at the screen.
        for (int tries = 0; p.again && tries < 200; ++tries) {
            if (game.wait_for(p.until, 0.3).width == 320) return;
            game.key(p.key);
        }
        if (p.until) {
            EXPECT_EQ(game.wait_for(p.until).width, 320)
                << "after " << p.key << " the screen never came";
        }
    };
    // A key ends the title once it waits, and "2" opens the games while
    // the pet greets.
    EXPECT_EQ(game.wait_for(testing_support::title_waits).width, 320) << "no title";
    press({"x", testing_support::room_with_panel});
    press({"2", menu});
    press({"F12", {}});
    for (const Press& p : GetParam().presses) press(p);
    // Back in the room once the game is over.
    press({"F12", {}});
    press({"Escape", {}});
    EXPECT_EQ(testing_support::wait_program(pid, 60), 0) << dir.read("stderr.txt");

    std::vector<pc::IndexedImage> shots;
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "bildschirm-%03d.png", n);
        if (!dir.exists(name)) break;
        shots.push_back(pc::decode_indexed_png(dir.read(name)));
    }
    const auto& shows = GetParam().shows;
    ASSERT_EQ(shots.size(), shows.size() + 2) << "one picture for each F12";
    EXPECT_TRUE(menu(shots.front()));
    for (std::size_t i = 0; i < shows.size(); ++i) {
        EXPECT_TRUE(shows[i](shots[i + 1])) << "picture " << i + 2;
    }
    EXPECT_TRUE(room(shots.back()));
    auto lines = testing_support::record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[3], "4") << "the game played cost a food unit";
}

INSTANTIATE_TEST_SUITE_P(
    Games, WindowGame,
    testing::Values(
        // Any Enter ends an attempt; five end the game, and the sixth is a
        // key for the room.
        WindowCase{"Reaction",
                   2,
                   {{"Return", instructions(2, "R E A K T I O N")},
                    {"x", attempt(1)},
                    {"F12", {}},
                    {"Return", attempt(2), true},
                    {"Return", attempt(3), true},
                    {"Return", attempt(4), true},
                    {"Return", attempt(5), true},
                    {"Return", testing_support::room_with_panel, true},
                    {"Return", testing_support::room_with_panel}},
                   {reaction_board}},
        // The Enter that leaves the instructions opens the left chest.
        WindowCase{"TreasureChest",
                   3,
                   {{"Down", [](const pc::IndexedImage& img) { return !menu(img); }},
                    {"Return", shows_text("Rate, in welcher Schatztruhe")},
                    {"Return", left_chest_open},
                    {"F12", {}},
                    {"n", testing_support::room_with_panel}},
                   {left_chest_open}},
        WindowCase{"Basket",
                   6,
                   {{"Return", instructions(2, "Das Korb-Spiel")},
                    {"x", [](const pc::IndexedImage& img) { return at(img, 1, 100) == 11; }},
                    {"Right", basket_field},
                    {"F12", {}},
                    {"Escape", testing_support::room_with_panel}},
                   {basket_field}},
        WindowCase{"StreetHockey",
                   7,
                   {{"Return", instructions(2, "S T R E E T  H O C K E Y")},
                    {"x", hockey_rally},
                    {"space", {}},
                    {"F12", {}},
                    {"Escape", {}},
                    {"x", testing_support::room_with_panel}},
                   {hockey_rally}}),
    [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
