// The title in the game's window, as a player starts it on a desktop: one
// window for game and title alike, the title shown in it, keys from the
// window reaching it. Runs on a virtual X display of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "lettering/name_banner.h"
#include "tests/support/commands.h"
#include "tests/support/headless_run.h"
#include "tests/support/own_display.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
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
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                           "/children");
    for (int pid = 0; children >> pid;) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "vorspann") return true;
    }
    return false;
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
    // The window runs on the wall clock: a pet saved earlier today.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char today[16];
    std::strftime(today, sizeof today, "%m-%d-%Y", &tm);
    testing_support::Record r;
    r.saved_date = today;
    r.saved_time = "00:00:00";
    dir.install_record(r.lines());
    dir.write("speed.txt", "1000\r\n");
    // The pictures stay with the game for this test, not in a real home.
    dir.write("fenster.txt", "pictures=" + dir.home().string() + "\n");
    int pid = testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--frontend", "sdl", "--mute"},
        {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(pid, 0);
    const std::vector<std::string> x = {"DISPLAY=" + display.name()};

    // Watch the windows through the whole start; at speed 1000 the chick
    // is bouncing about seven seconds in.
    int most_windows = 0;
    bool saw_title_process = false;
    std::string window;
    auto watch_until = [&](Clock::time_point end) {
        while (Clock::now() < end) {
            most_windows = std::max(most_windows, named_windows(display.name()));
            saw_title_process = saw_title_process || title_running(pid);
            if (window.empty()) {
                window = output_of({"xdotool", "search", "--name", "^Nuppelchen"}, x);
                window = window.substr(0, window.find('\n'));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    };
    auto started = Clock::now();
    watch_until(started + std::chrono::seconds(9));
    ASSERT_FALSE(window.empty()) << dir.read("stderr.txt");
    EXPECT_TRUE(saw_title_process) << "the title runs as a program of its own";

    // F12 saves the window's picture into the game directory.
    auto screenshot = [&](const std::string& name) {
        output_of({"xdotool", "mousemove", "--window", window, "50", "50", "key", "F12"}, x);
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!dir.exists(name) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return pc::decode_indexed_png(dir.read(name));
    };
    auto title = screenshot("bildschirm-001.png");
    ASSERT_EQ(title.width, 320) << dir.read("stderr.txt");
    EXPECT_EQ(text_row(title, 5), padded("      " + std::string(NAME_BANNER_FIRST[0])));
    EXPECT_EQ(text_row(title, 15), padded(std::string(10, ' ') + "THE PIXEL HATCHLING"));

    // A key in the window ends the title; the game greets in the same window.
    output_of({"xdotool", "key", "space"}, x);
    watch_until(Clock::now() + std::chrono::seconds(3));
    auto greeting = screenshot("bildschirm-002.png");
    ASSERT_EQ(greeting.width, 320);
    EXPECT_EQ(text_row(greeting, 5).substr(0, 9), "Essen   1");
    watch_until(Clock::now() + std::chrono::seconds(1));
    EXPECT_FALSE(title_running(pid));
    EXPECT_EQ(most_windows, 1) << "one window for game and title";

    kill(pid, SIGTERM);
    EXPECT_EQ(testing_support::wait_program(pid), 0) << dir.read("stderr.txt");
    EXPECT_EQ(dir.read("titel.npl"), "\"nein\"\r\n");
    EXPECT_EQ(testing_support::record_lines(dir).size(), 12u);
}

}  // namespace
