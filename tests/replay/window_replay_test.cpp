// Runs played in the game's window with keys sent through the X server, as a
// player plays them, recorded and played again; and a recording watched in
// the window. Each on a virtual X display of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/replay/recording_fixture.h"
#include "tests/support/own_display.h"

namespace recording_test {
namespace {

using Clock = std::chrono::steady_clock;
using testing_support::output_of;
using testing_support::OwnDisplay;

void pause_s(double s) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(s * 1000)));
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

// The steps of a script without its comments and waits.
std::vector<std::string> steps_of(const std::string& script) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < script.size();) {
        std::size_t nl = script.find('\n', at);
        std::string line = script.substr(at, nl - at);
        if (!line.empty() && line[0] != '#' && line.rfind("wait ", 0) != 0) out.push_back(line);
        at = nl == std::string::npos ? script.size() : nl + 1;
    }
    return out;
}

class WindowRecording : public RecordingTest, public ::testing::Test {
  protected:
    void SetUp() override {
        if (output_of("command -v xwininfo >/dev/null && command -v xdotool >/dev/null && "
                      "echo y") != "y\n") {
            GTEST_SKIP() << "needs xwininfo and xdotool";
        }
        if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
        install_pet_of_today(4);
    }

    std::vector<std::string> window_env() const {
        // F12 pictures go into a home of the test's own, never a real one.
        return {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                "HOME=" +
                    (fs::path(::testing::TempDir()) / ("nuppel-player-" + std::to_string(getpid())))
                        .string()};
    }
    // nuppel in the window, recording; the window's id once it is there.
    int start_recording() {
        int pid = start({testing_support::bin_path("nuppel"), "--frontend", "sdl", "--record",
                         recording().string()},
                        window_env());
        window = display.find_window("Nuppelchen", 15);
        return pid;
    }
    void key(const std::string& name) const {
        output_of(display.env() + "xdotool mousemove --window " + window + " 40 40 key " + name);
    }
    // Waits until the title program runs, then passes it with a key.
    void pass_the_title(int pid) const {
        auto deadline = Clock::now() + std::chrono::seconds(15);
        while (!title_running(pid) && Clock::now() < deadline) pause_s(0.05);
        ASSERT_TRUE(title_running(pid)) << "the title never came";
        pause_s(1.5);
        key("space");
        pause_s(3);
    }

    OwnDisplay display;
    std::string window;
};

TEST_F(WindowRecording, APlayedRunReplaysIdenticallyKeysToTheTitleAndThePictureIncluded) {
    int pid = start_recording();
    ASSERT_FALSE(window.empty()) << finish(pid).err;
    pass_the_title(pid);
    // The reaction game, the only one of a young pet: its instructions
    // passed, its five attempts each ended with Enter.
    key("2");
    pause_s(5);
    key("Return");
    pause_s(3);
    key("x");
    pause_s(4);
    for (int i = 0; i < 6; ++i) {
        key("Return");
        pause_s(0.8);
    }
    pause_s(5);
    key("1");
    pause_s(4);
    key("F12");
    pause_s(1);
    key("3");
    pause_s(6);
    key("5");
    pause_s(3);
    key("5");
    pause_s(3);
    key("Escape");
    Played rec = finish(pid, 60);
    ASSERT_EQ(rec.status, 0) << rec.err;

    std::string script = slurp(recording() / "script.txt");
    std::vector<std::string> expected = {"key SPACE", "key 2", "key ENTER", "key x"};
    expected.insert(expected.end(), 6, "key ENTER");
    for (const char* step :
         {"key 1", "shot bildschirm-001", "key 3", "key 5", "key 5", "key ESC"}) {
        expected.push_back(step);
    }
    EXPECT_EQ(steps_of(script), expected) << script;
    EXPECT_NE(script.find("\n# start "), std::string::npos);
    EXPECT_TRUE(fs::exists(recording() / "end/bildschirm-001.png"));
    EXPECT_FALSE(fs::exists(recording() / "end/fenster.txt"))
        << "the window's settings are not the game's";
    EXPECT_TRUE(fs::exists(game.home() / "fenster.txt"));

    Played again = replay();
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.out, "gleich / identical\n") << again.err;
}

TEST_F(WindowRecording, ARunStoppedBySigtermEndsItsScriptWithStopAndReplaysIdentically) {
    int pid = start_recording();
    ASSERT_FALSE(window.empty()) << finish(pid).err;
    pass_the_title(pid);
    key("1");
    pause_s(1.7);
    kill(pid, SIGTERM);
    Played rec = finish(pid, 60);
    ASSERT_EQ(rec.status, 0) << rec.err;

    std::vector<std::string> steps = steps_of(slurp(recording() / "script.txt"));
    EXPECT_EQ(steps, (std::vector<std::string>{"key SPACE", "key 1", "stop"}));
    EXPECT_GT(slurp(recording() / "end/laufwerk-c/nuppel.npl").size(), 20u) << "the pet saved";

    Played again = replay();
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.out, "gleich / identical\n") << again.err;
}

TEST_F(WindowRecording, WatchedInTheWindowTheRecordingPlaysOnWhateverThePlayerPresses) {
    // A short recording, made headless: the title passed, fed, stopped.
    Played rec =
        record_headless("wait 2\nkey SPACE\nwait 3\nkey 1\nwait 4\nstop\n", "2026-12-23 10:00:00");
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::vector<std::string> players_files = files_below(game.home());

    int pid = start({testing_support::bin_path("nuppel"), "--replay", recording().string(),
                     "--frontend", "sdl"},
                    window_env());
    window = display.find_window("Nuppelchen", 15);
    ASSERT_FALSE(window.empty()) << finish(pid).err;
    auto started = Clock::now();
    // Keys that would change the run, were they not ignored: cleaning, the
    // light, a second meal.
    pause_s(3);
    key("3");
    pause_s(1);
    key("5");
    key("1");
    Played watched = finish(pid, 60);
    EXPECT_EQ(watched.status, 0) << watched.err;
    EXPECT_EQ(watched.out, "gleich / identical\n") << watched.err;
    // At the game's pace: the nine seconds of the recording take their time.
    EXPECT_GE(Clock::now() - started, std::chrono::seconds(7));
    EXPECT_EQ(files_below(game.home()), players_files) << "nothing written to the player's games";
}

TEST_F(WindowRecording, WatchingStopsAtEscWithNothingWrittenToThePlayersGameDirectory) {
    Played rec = record_headless("wait 2\nkey SPACE\nwait 30\nkey ESC\n", "2026-12-23 10:00:00");
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::vector<std::string> players_files = files_below(game.home());

    int pid = start({testing_support::bin_path("nuppel"), "--replay", recording().string(),
                     "--frontend", "sdl"},
                    window_env());
    window = display.find_window("Nuppelchen", 15);
    ASSERT_FALSE(window.empty()) << finish(pid).err;
    pause_s(4);
    key("Escape");
    Played watched = finish(pid, 30);
    EXPECT_EQ(watched.status, 0) << watched.err;
    EXPECT_EQ(watched.out, "Zuschauen beendet / stopped watching\n") << watched.err;
    EXPECT_EQ(files_below(game.home()), players_files);
}

}  // namespace
}  // namespace recording_test
