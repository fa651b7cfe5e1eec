// The title in the game's window, as a player starts it on a desktop: one
// window for game and title alike, the title shown in it, keys from the
// window reaching it. Runs on a virtual X display of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lettering/name_banner.h"
#include "tests/support/commands.h"
#include "tests/support/game_window.h"
#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/own_display.h"
#include "tests/support/processes.h"

extern char** environ;

namespace {

using testing_support::GameDir;
using testing_support::text_row;

using testing_support::on_path;
using testing_support::output_of;
using testing_support::OwnDisplay;

// Named windows on the display: with no window manager, those of programs.
int named_windows(const std::string& display) {
    std::istringstream tree(output_of({"xwininfo", "-root", "-tree"}, {"DISPLAY=" + display}));
    int n = 0;
    for (std::string line; std::getline(tree, line);) {
        auto id = line.find("0x");
        if (id != std::string::npos && line.find(" \"", id) != std::string::npos &&
            line.find("(the root window)") == std::string::npos) {
            ++n;
        }
    }
    return n;
}

bool title_running(int parent) {
    return testing_support::child_named(parent, "vorspann") != 0;
}

std::string padded(const std::string& s) {
    std::size_t letters = 0;
    for (char c : s) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return letters >= 40 ? s : s + std::string(40 - letters, ' ');
}

TEST(TitleWindow, TheTitlePlaysInTheGamesOwnWindowAndTakesItsKeys) {
    if (!on_path("xwininfo") || !on_path("xdotool")) {
        GTEST_SKIP() << "needs xwininfo and xdotool";
    }
    OwnDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
    GameDir dir;
    dir.install_record(testing_support::saved_today().lines());
    dir.write("speed.txt", "1000\r\n");
    // The pictures stay with the game for this test, not in a real home.
    dir.write("fenster.txt", "pictures=" + dir.home().string() + "\n");
    int pid = testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--frontend", "sdl", "--mute"},
        {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(pid, 0);
    const std::vector<std::string> x = {"DISPLAY=" + display.name()};

    // Watch the windows through the whole start, at each look at the screen.
    int most_windows = 0;
    bool saw_title_process = false;
    std::string window;
    auto watch = [&] {
        most_windows = std::max(most_windows, named_windows(display.name()));
        saw_title_process = saw_title_process || title_running(pid);
    };
    // The window, once there (the guard only against a hang).
    testing_support::wait_until(
        [&] {
            watch();
            window = output_of({"xdotool", "search", "--name", "^Nuppelchen"}, x);
            window = window.substr(0, window.find('\n'));
            return !window.empty();
        },
        120);
    ASSERT_FALSE(window.empty()) << dir.read("stderr.txt");
    const testing_support::GameWindow shown(display.name(), window);
    auto watch_until = [&](const testing_support::ScreenTest& ready) {
        return shown
                   .wait_for([&](const pc::IndexedImage& img) {
                       watch();
                       return ready(img);
                   })
                   .width == 320;
    };
    // The title's last words, and it waits for its key.
    EXPECT_TRUE(watch_until(testing_support::title_waits)) << dir.read("stderr.txt");
    EXPECT_TRUE(saw_title_process) << "the title runs as a program of its own";

    // F12 saves the window's picture into the game directory, once whole.
    auto screenshot = [&](const std::string& name) {
        output_of({"xdotool", "mousemove", "--window", window, "50", "50", "key", "F12"}, x);
        testing_support::wait_until(
            [&] { return pc::decode_indexed_png(dir.read(name)).width == 320; }, 120);
        return pc::decode_indexed_png(dir.read(name));
    };
    auto title = screenshot("bildschirm-001.png");
    ASSERT_EQ(title.width, 320) << dir.read("stderr.txt");
    EXPECT_EQ(text_row(title, 5), padded("      " + std::string(NAME_BANNER_FIRST[0])));
    EXPECT_EQ(text_row(title, 15), padded(std::string(10, ' ') + "THE PIXEL HATCHLING"));

    // A key in the window ends the title; the game greets in the same window.
    output_of({"xdotool", "key", "space"}, x);
    EXPECT_TRUE(watch_until(testing_support::room_with_panel)) << dir.read("stderr.txt");
    auto greeting = screenshot("bildschirm-002.png");
    ASSERT_EQ(greeting.width, 320);
    EXPECT_EQ(text_row(greeting, 5).substr(0, 9), "Essen   1");
    // The title program ends once it has handed the window back.
    EXPECT_TRUE(testing_support::wait_until(
        [&] {
            watch();
            return !title_running(pid);
        },
        120));
    EXPECT_EQ(most_windows, 1) << "one window for game and title";

    kill(pid, SIGTERM);
    EXPECT_EQ(testing_support::wait_program(pid), 0) << dir.read("stderr.txt");
    EXPECT_EQ(dir.read("titel.npl"), "\"nein\"\r\n");
    EXPECT_EQ(testing_support::record_lines(dir).size(), 12u);
}

}  // namespace
