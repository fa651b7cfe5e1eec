// Each game played once in the game's own window on an X display, with the
// keys sent through the X server as a keyboard would send them, and F12
// screenshots of what the window showed. Skipped where there is no display
// or no xdotool (run the tests under xvfb-run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/games/game_session.h"
#include "tests/support/commands.h"

namespace {

using namespace games_testing;
using testing_support::GameDir;
using testing_support::on_path;
using testing_support::output_of;

// One thing the player does: a key (an X key name, or F12 for a
// screenshot) and the seconds until the next.
struct Press {
    std::string key;
    double then_s;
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

class WindowGame : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowGame, IsPlayedWithKeysThroughTheXServer) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
    if (!on_path("xdotool")) GTEST_SKIP() << "no xdotool";

    GameDir dir;
    // The window keeps the wall clock: a pet saved earlier today.
    testing_support::Record r;
    r.saved_date = output_of({"date", "+%m-%d-%Y"}).substr(0, 10);
    r.saved_time = "00:00:00";
    r.age_days = GetParam().age_days;
    r.satiety = 5;
    dir.install_record(r.lines());
    dir.write("speed.txt", "1000\r\n");
    const int pid = testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--frontend", "sdl", "--mute"},
        {std::string("DISPLAY=") + display, "SDL_VIDEODRIVER=x11"});
    ASSERT_GT(pid, 0);
    const std::string window =
        output_of({"xdotool", "search", "--sync", "--pid", std::to_string(pid)}, {}, 20);
    if (window.empty()) {
        kill(pid, SIGTERM);
        testing_support::wait_program(pid, 30);
        GTEST_SKIP() << "no window came: " << dir.read("stderr.txt");
    }
    const std::string id = window.substr(0, window.find('\n'));
    auto press = [&](const Press& p) {
        int status = 0;
        output_of({"xdotool", "key", "--window", id, p.key}, {}, 30, &status);
        EXPECT_EQ(status, 0) << p.key;
        usleep(static_cast<useconds_t>(p.then_s * 1e6));
    };
    // A key ends the title, and "2" waits while the pet greets.
    press({"x", 0.1});
    press({"2", 16});
    press({"F12", 0.5});
    for (const Press& p : GetParam().presses) press(p);
    press({"F12", 0.5});
    press({"Escape", 0});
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
        // Any Enter ends an attempt; five end the game, and the rest are
        // keys for the room.
        WindowCase{"Reaction",
                   2,
                   {{"Return", 3},
                    {"x", 4},
                    {"F12", 0.5},
                    {"Return", 0.8},
                    {"Return", 0.8},
                    {"Return", 0.8},
                    {"Return", 0.8},
                    {"Return", 0.8},
                    {"Return", 0.8},
                    {"Return", 5}},
                   {reaction_board}},
        // The Enter that leaves the instructions opens the left chest.
        WindowCase{"TreasureChest",
                   3,
                   {{"Down", 0.5}, {"Return", 3}, {"Return", 4}, {"F12", 0.5}, {"n", 5}},
                   {left_chest_open}},
        WindowCase{"Basket",
                   6,
                   {{"Return", 3}, {"x", 4}, {"Right", 1}, {"F12", 0.5}, {"Escape", 5}},
                   {basket_field}},
        WindowCase{"StreetHockey",
                   7,
                   {{"Return", 3}, {"x", 4}, {"space", 0.5}, {"F12", 0.5}, {"Escape", 1}, {"x", 5}},
                   {hockey_rally}}),
    [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
