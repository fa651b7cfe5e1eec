// A player whose DISPLAY names no X server gets the game in the terminal,
// and is told why the window is missing: the display it tried and SDL's
// own words, in the line beside the picture while the game runs and on the
// terminal's normal screen once it has ended. In a tmux of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/support/commands.h"
#include "tests/support/headless_run.h"
#include "tests/support/own_display.h"

namespace {

using testing_support::GameDir;
using testing_support::has;
using testing_support::OwnTerminal;

// The terminal's text with its wrapped lines joined again.
std::string joined(const std::string& screen) {
    std::string out = screen;
    std::erase(out, '\n');
    return out;
}

TEST(WindowFallback, ADeadDisplayIsNamedWithSdlsReasonAndTheGameRunsInTheTerminal) {
    if (!testing_support::on_path("tmux")) GTEST_SKIP() << "needs tmux";
    // The display must be one that no server answers on.
    if (access("/tmp/.X11-unix/X77", F_OK) == 0) GTEST_SKIP() << "an X server runs on :77";
    GameDir dir;
    dir.install_record(testing_support::saved_today().lines());
    // Standard error is the terminal, as for a player who typed the command.
    OwnTerminal terminal("cd '" + dir.home().string() +
                         "' && env -u WAYLAND_DISPLAY NUPPEL_HOME='" + dir.home().string() +
                         "' DISPLAY=:77 TERM=xterm-256color COLORTERM=truecolor "
                         "SDL_AUDIODRIVER=dummy '" +
                         testing_support::bin_path("nuppel") +
                         "' --mute; echo \"Ende: $?\"; sleep 60");
    ASSERT_TRUE(terminal.started());
    // While it plays, the line beside the picture says why there is no window.
    ASSERT_TRUE(terminal.wait_for("Kein Fenster auf DISPLAY=:77")) << terminal.screen();

    // Ctrl+C ends the run as a closed window does.
    terminal.send_keys("C-c");
    ASSERT_TRUE(terminal.wait_for("Ende: 0")) << terminal.screen();
    const std::string after = joined(terminal.screen());
    const std::string head = "nuppel: Kein Fenster auf DISPLAY=:77: keine Anzeige (SDL meldet: „";
    const std::string tail = "“); das Spiel läuft im Terminal";
    const auto at = after.find(head);
    ASSERT_NE(at, std::string::npos) << terminal.screen();
    const auto end = after.find(tail, at);
    ASSERT_NE(end, std::string::npos) << terminal.screen();
    // SDL's reason stands between the quotes, in SDL's own words.
    const std::string reason = after.substr(at + head.size(), end - at - head.size());
    // SDL names the X driver that could not reach the display, not a
    // stand-in without a screen that it would have tried after it.
    EXPECT_TRUE(has(reason, "x11")) << reason;
    // Said once, after the game: the run's reports wait for the normal screen.
    EXPECT_EQ(after.find(head, end), std::string::npos) << terminal.screen();
}

}  // namespace
