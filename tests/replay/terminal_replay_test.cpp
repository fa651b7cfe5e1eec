// Runs played in the terminal, in a tmux of the test's own, recorded and
// played again; and a recording watched in the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/replay/recording_fixture.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/own_display.h"

namespace recording_test {
namespace {

using Clock = std::chrono::steady_clock;
using testing_support::output_of;
using testing_support::OwnTerminal;

// The key steps the recorder has written so far: it writes each as it
// happens.
std::size_t keys_recorded(const fs::path& script) {
    std::string text = slurp(script);
    std::size_t n = 0;
    for (std::size_t at = text.find("\nkey "); at != std::string::npos;
         at = text.find("\nkey ", at + 1)) {
        ++n;
    }
    return n;
}

class TerminalRecording : public RecordingTest, public ::testing::Test {
  protected:
    void SetUp() override {
        if (output_of("command -v tmux >/dev/null && echo y") != "y\n") {
            GTEST_SKIP() << "needs tmux";
        }
        install_pet_of_today();
    }

    // The command line in the terminal, with its exit status and standard
    // error left in the harness folder.
    std::string in_terminal(const std::vector<std::string>& args) const {
        std::string line = "cd '" + harness.home().string() + "' && env NUPPEL_HOME='" +
                           game.home().string() + "' TERM=xterm-256color COLORTERM=truecolor";
        for (const std::string& a : args) line += " '" + a + "'";
        return line + " 2>stderr.txt; echo $? >status.txt; sleep 60";
    }
    // The exit status once the program in the terminal has ended, -1 when
    // it does not end in time.
    int status_within(double s) const {
        auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(s * 1000));
        while (Clock::now() < deadline) {
            std::string status = slurp(harness.home() / "status.txt");
            if (!status.empty() && status.back() == '\n') return std::stoi(status);
            // Between two looks at the status file.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }
    // A key once the terminal shows `ready` (empty: at once), waiting until
    // the recorder has written it down.
    void key(const OwnTerminal& terminal, const std::string& ready, const std::string& name) const {
        if (!ready.empty()) {
            EXPECT_TRUE(terminal.wait_for(ready)) << ready << " never came:\n" << terminal.screen();
        }
        const std::size_t before = keys_recorded(recording() / "script.txt");
        terminal.send_keys(name);
        EXPECT_TRUE(testing_support::wait_until(
            [&] { return keys_recorded(recording() / "script.txt") > before; }, 120))
            << name << " never reached the recording";
    }
};

TEST_F(TerminalRecording, APlayedRunReplaysIdenticallyKeysToTheTitleIncluded) {
    OwnTerminal terminal(in_terminal({testing_support::bin_path("nuppel"), "--frontend", "terminal",
                                      "--record", recording().string()}));
    ASSERT_TRUE(terminal.started());
    // The credits take a few seconds; the title then waits at its chick.
    // In the room each key waits its turn in the keyboard, as on a real one.
    key(terminal, "THE PIXEL HATCHLING", "Space");
    key(terminal, "Essen", "1");
    for (const char* k : {"3", "5", "5", "Escape"}) key(terminal, "", k);
    ASSERT_EQ(status_within(60), 0) << slurp(harness.home() / "stderr.txt");

    std::string script = slurp(recording() / "script.txt");
    std::string keys;
    for (std::size_t at = script.find("\nkey "); at != std::string::npos;
         at = script.find("\nkey ", at + 1)) {
        keys += script.substr(at + 5, script.find('\n', at + 1) - at - 5) + " ";
    }
    EXPECT_EQ(keys, "SPACE 1 3 5 5 ESC ") << script;

    Played again = replay();
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.out, "gleich\n") << again.err;
}

TEST_F(TerminalRecording, WatchedInTheTerminalTheRecordingPlaysOnAndEndsTheSame) {
    Played rec =
        record_headless("wait 2\nkey SPACE\nwait 3\nkey 1\nwait 4\nstop\n", "2026-12-23 10:00:00");
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::vector<std::string> players_files = files_below(game.home());
    OwnTerminal terminal(in_terminal({testing_support::bin_path("nuppel"), "--replay",
                                      recording().string(), "--frontend", "terminal"}));
    ASSERT_TRUE(terminal.started());
    auto started = Clock::now();
    // Keys that would change the run, once the recording has passed the title.
    EXPECT_TRUE(terminal.wait_for("Essen")) << terminal.screen();
    terminal.send_keys("3 5 1");
    ASSERT_EQ(status_within(60), 0) << slurp(harness.home() / "stderr.txt");
    EXPECT_GE(Clock::now() - started, std::chrono::seconds(7)) << "at the game's pace";
    EXPECT_NE(terminal.screen().find("gleich"), std::string::npos) << terminal.screen();
    EXPECT_EQ(files_below(game.home()), players_files);
}

TEST_F(TerminalRecording, WatchingInTheTerminalStopsAtEsc) {
    Played rec = record_headless("wait 2\nkey SPACE\nwait 30\nkey ESC\n", "2026-12-23 10:00:00");
    ASSERT_EQ(rec.status, 0) << rec.err;
    OwnTerminal terminal(in_terminal({testing_support::bin_path("nuppel"), "--replay",
                                      recording().string(), "--frontend", "terminal"}));
    ASSERT_TRUE(terminal.started());
    // Esc while the recording waits its thirty seconds in the room.
    EXPECT_TRUE(terminal.wait_for("Essen")) << terminal.screen();
    terminal.send_keys("Escape");
    ASSERT_EQ(status_within(20), 0) << slurp(harness.home() / "stderr.txt");
    EXPECT_NE(terminal.screen().find("Zuschauen beendet"), std::string::npos) << terminal.screen();
}

}  // namespace
}  // namespace recording_test
