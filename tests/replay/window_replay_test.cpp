// Runs played in the game's window with keys sent through the X server, as a
// player plays them, recorded and played again; and a recording watched in
// the window. Each on a virtual X display of its own. Each key waits for
// what the window shows (read back with xwd, never with F12, which would be
// a step of the recording) or for the step in the recording's script, so a
// slow machine only makes the tests slower.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/replay/recording_fixture.h"
#include "tests/support/game_window.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/own_display.h"

namespace recording_test {
namespace {

using Clock = std::chrono::steady_clock;
using testing_support::GameWindow;
using testing_support::output_of;
using testing_support::OwnDisplay;
using testing_support::row_starts;
using testing_support::wait_until;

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

// The reaction board counts its attempts from the first.
testing_support::ScreenTest attempt(int n) {
    return row_starts(22, "Versuch Nr:  " + std::to_string(n));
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
        // A fresh one for each test: a pictures folder left from an earlier
        // run would number the picture on.
        return {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                "HOME=" + (harness.home() / "player").string()};
    }
    // nuppel in the window, recording; the window's id once it is there.
    int start_recording() {
        int pid = start({testing_support::bin_path("nuppel"), "--frontend", "sdl", "--record",
                         recording().string()},
                        window_env());
        // The guard only against a hang: a sanitized build starts slowly.
        window = display.find_window("Nuppelchen", 120);
        return pid;
    }
    // A key, and its step in the recording's script: the game has it once
    // the recorder wrote it down.
    void key(const std::string& name, const std::string& step) {
        const std::size_t before = steps_of(slurp(recording() / "script.txt")).size();
        send(name);
        pressed.push_back(step);
        EXPECT_TRUE(wait_until(
            [&] { return steps_of(slurp(recording() / "script.txt")).size() > before; }, 120))
            << name << " never reached the recording";
    }
    // A key once the window shows `ready`.
    void key_at(const testing_support::ScreenTest& ready, const std::string& name,
                const std::string& step) {
        EXPECT_EQ(shown().wait_for(ready).width, 320) << "the screen for " << name << " never came";
        key(name, step);
    }
    void send(const std::string& name) const {
        output_of(display.env() + "xdotool mousemove --window " + window + " 40 40 key " + name);
    }
    GameWindow shown() const { return GameWindow(display.name(), window); }
    // Waits until the title waits for its key, then passes it with one.
    void pass_the_title() {
        key_at(testing_support::title_waits, "space", "key SPACE");
        EXPECT_EQ(shown().wait_for(testing_support::room_with_panel).width, 320) << "no room";
    }

    OwnDisplay display;
    std::string window;
    std::vector<std::string> pressed;  // the steps the keys made, in order
};

TEST_F(WindowRecording, APlayedRunReplaysIdenticallyKeysToTheTitleAndThePictureIncluded) {
    int pid = start_recording();
    ASSERT_FALSE(window.empty()) << finish(pid).err;
    pass_the_title();
    // The reaction game, the only one of a young pet: its instructions
    // passed, its five attempts each ended with Enter. The board reads keys
    // it does not judge, so Enter is pressed until the room is back.
    key("2", "key 2");
    key_at(row_starts(2, "S P I E L E"), "Return", "key ENTER");
    key_at(row_starts(2, "R E A K T I O N"), "x", "key x");
    EXPECT_EQ(shown().wait_for(attempt(1)).width, 320) << "no reaction board";
    for (int tries = 0; tries < 200; ++tries) {
        // A short look between two Enters: one that counted shows at once.
        if (shown().wait_for(testing_support::room_with_panel, 2).width == 320) break;
        key("Return", "key ENTER");
    }
    // Back in the room: one Enter more for it, a meal, a picture of the
    // window, cleaning and the light off and on again. The room reads one
    // key per pass and keeps the others waiting, as a keyboard does.
    key("Return", "key ENTER");
    key("1", "key 1");
    key("F12", "shot bildschirm-001");
    key("3", "key 3");
    key("5", "key 5");
    key("5", "key 5");
    key("Escape", "key ESC");
    Played rec = finish(pid, 60);
    ASSERT_EQ(rec.status, 0) << rec.err;

    std::string script = slurp(recording() / "script.txt");
    EXPECT_EQ(steps_of(script), pressed) << script;
    EXPECT_GE(std::count(pressed.begin(), pressed.end(), "key ENTER"), 7) << "five attempts";
    EXPECT_NE(script.find("\n# start "), std::string::npos);
    EXPECT_TRUE(fs::exists(recording() / "end/bildschirm-001.png"));
    EXPECT_FALSE(fs::exists(recording() / "end/fenster.txt"))
        << "the window's settings are not the game's";
    EXPECT_TRUE(fs::exists(game.home() / "fenster.txt"));

    Played again = replay();
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.out, "gleich\n") << again.err;
}

TEST_F(WindowRecording, ARunStoppedBySigtermEndsItsScriptWithStopAndReplaysIdentically) {
    int pid = start_recording();
    ASSERT_FALSE(window.empty()) << finish(pid).err;
    pass_the_title();
    key("1", "key 1");
    kill(pid, SIGTERM);
    Played rec = finish(pid, 60);
    ASSERT_EQ(rec.status, 0) << rec.err;

    std::vector<std::string> steps = steps_of(slurp(recording() / "script.txt"));
    EXPECT_EQ(steps, (std::vector<std::string>{"key SPACE", "key 1", "stop"}));
    EXPECT_GT(slurp(recording() / "end/laufwerk-c/nuppel.npl").size(), 20u) << "the pet saved";

    Played again = replay();
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.out, "gleich\n") << again.err;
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
    window = display.find_window("Nuppelchen", 120);
    ASSERT_FALSE(window.empty()) << finish(pid).err;
    auto started = Clock::now();
    // Keys that would change the run, were they not ignored: cleaning, the
    // light, a second meal, once the recording has passed the title.
    EXPECT_EQ(shown().wait_for(testing_support::room_with_panel).width, 320) << "no room";
    send("3");
    send("5");
    send("1");
    Played watched = finish(pid, 60);
    EXPECT_EQ(watched.status, 0) << watched.err;
    EXPECT_EQ(watched.out, "gleich\n") << watched.err;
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
    window = display.find_window("Nuppelchen", 120);
    ASSERT_FALSE(window.empty()) << finish(pid).err;
    // Esc while the recording waits its thirty seconds in the room.
    EXPECT_EQ(shown().wait_for(testing_support::room_with_panel).width, 320) << "no room";
    send("Escape");
    Played watched = finish(pid, 30);
    EXPECT_EQ(watched.status, 0) << watched.err;
    EXPECT_EQ(watched.out, "Zuschauen beendet\n") << watched.err;
    EXPECT_EQ(files_below(game.home()), players_files);
}

}  // namespace
}  // namespace recording_test
