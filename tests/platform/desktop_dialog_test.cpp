// A game started from the desktop menu has no terminal: nobody reads its
// standard error. A second start on a game that runs is turned away, and
// says why in a dialog of the desktop, while the first game plays on.
// Runs on a virtual X display of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/own_display.h"
#include "tests/support/processes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameDir;
using testing_support::has;
using testing_support::OwnDisplay;

// The ids of the windows named exactly `name`, as `xwininfo -tree` lists
// them (xdotool's search reads no UTF-8 name in the C locale).
std::vector<std::string> windows_named(const OwnDisplay& display, const std::string& name) {
    std::istringstream tree(
        testing_support::output_of({"xwininfo", "-root", "-tree"}, {"DISPLAY=" + display.name()}));
    std::vector<std::string> ids;
    for (std::string line; std::getline(tree, line);) {
        const auto id = line.find("0x");
        if (id != std::string::npos && line.find(" \"" + name + "\":", id) != std::string::npos)
            ids.push_back(line.substr(id, line.find(' ', id) - id));
    }
    return ids;
}

// Whether the window asks the desktop to be treated as a dialog.
bool is_dialog(const OwnDisplay& display, const std::string& id) {
    return has(testing_support::output_of({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"},
                                          {"DISPLAY=" + display.name()}),
               "_NET_WM_WINDOW_TYPE_DIALOG");
}

// The dialog a start shows, a window other than the game's; empty when the
// program ended without one.
std::string dialog_of(const OwnDisplay& display, const std::string& game, int pid,
                      const std::string& said) {
    std::string dialog;
    EXPECT_TRUE(testing_support::wait_until(
        [&] {
            for (const std::string& id : windows_named(display, "Nuppelchen")) {
                if (id != game && is_dialog(display, id)) dialog = id;
            }
            return !dialog.empty() || !testing_support::process_running(pid);
        },
        120))
        << said;
    return dialog;
}

TEST(DesktopDialog, ASecondStartFromTheDesktopSaysInADialogThatTheGameRunsAlready) {
    for (const char* tool : {"xdotool", "xwininfo", "xprop"}) {
        if (!testing_support::on_path(tool)) GTEST_SKIP() << "needs " << tool;
    }
    OwnDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
    GameDir dir;
    dir.install_record(testing_support::saved_today().lines());
    // The pictures stay with the game for this test, not in a real home.
    dir.write("fenster.txt", "pictures=" + dir.home().string() + "\n");
    // As the desktop menu starts it: no terminal on any side, no TERM.
    const std::vector<std::string> desktop = {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11",
                                              "SDL_AUDIODRIVER=dummy", "TERM"};
    const int first =
        testing_support::start_program(dir, {testing_support::bin_path("nuppel")}, desktop);
    ASSERT_GT(first, 0);
    std::string game;
    ASSERT_TRUE(testing_support::wait_until(
        [&] {
            auto ids = windows_named(display, "Nuppelchen");
            if (!ids.empty()) game = ids.front();
            return !game.empty();
        },
        120))
        << dir.read("stderr.txt");
    EXPECT_FALSE(is_dialog(display, game));

    // The second start's standard error goes into a folder of its own.
    GameDir second_err;
    std::vector<std::string> env = desktop;
    env.push_back("NUPPEL_HOME=" + dir.home().string());
    const int second =
        testing_support::start_program(second_err, {testing_support::bin_path("nuppel")}, env);
    ASSERT_GT(second, 0);
    const std::string dialog = dialog_of(display, game, second, second_err.read("stderr.txt"));
    ASSERT_FALSE(dialog.empty()) << "the second start ended without a dialog: "
                                 << second_err.read("stderr.txt");
    // It waits for its OK, and with it the program.
    EXPECT_TRUE(testing_support::process_running(second));

    // What the dialog holds, in the player's language, stands on stderr too.
    const std::string said = second_err.read("stderr.txt");
    EXPECT_EQ(said, "nuppel: Nuppelchen läuft schon in " + dir.home().string() +
                        "; es spielt dort nur eines zur Zeit\n");

    // The OK (Return, the dialog's default button) ends the second start.
    testing_support::output_of({"xdotool", "windowfocus", "--sync", dialog},
                               {"DISPLAY=" + display.name()});
    testing_support::output_of({"xdotool", "key", "--window", dialog, "Return"},
                               {"DISPLAY=" + display.name()});
    EXPECT_EQ(testing_support::wait_program(second, 60), 1);
    EXPECT_TRUE(testing_support::wait_until(
        [&] {
            auto ids = windows_named(display, "Nuppelchen");
            return std::find(ids.begin(), ids.end(), dialog) == ids.end();
        },
        30));

    // A start elsewhere whose window cannot open (a session SDL cannot
    // reach) says so in a dialog too; left waiting there, it ends with a
    // logout's SIGTERM as any program does, for it has nothing to save.
    GameDir elsewhere;
    const int third = testing_support::start_program(
        elsewhere, {testing_support::bin_path("nuppel")},
        {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=wayland", "SDL_AUDIODRIVER=dummy", "TERM",
         "NUPPEL_HOME=" + elsewhere.home().string()});
    ASSERT_GT(third, 0);
    const std::string waiting = dialog_of(display, game, third, elsewhere.read("stderr.txt"));
    ASSERT_FALSE(waiting.empty()) << elsewhere.read("stderr.txt");
    EXPECT_TRUE(has(elsewhere.read("stderr.txt"), "Kein Bildschirm"))
        << elsewhere.read("stderr.txt");
    kill(third, SIGTERM);
    // The guard, not a measure: a program that ignores the signal is
    // ended by the test after it.
    EXPECT_EQ(testing_support::wait_program(third, 30), 128 + SIGTERM);

    // The first game is untouched: it plays on in its window, no pet was
    // put aside, nothing was reported to it, and it ends as a closed window
    // ends it.
    EXPECT_TRUE(testing_support::process_running(first));
    auto ids = windows_named(display, "Nuppelchen");
    EXPECT_NE(std::find(ids.begin(), ids.end(), game), ids.end());
    for (const auto& e : fs::directory_iterator(dir.home())) {
        EXPECT_FALSE(has(e.path().filename().string(), ".alt.")) << e.path();
    }
    EXPECT_EQ(dir.read("stderr.txt"), "");
    kill(first, SIGTERM);
    EXPECT_EQ(testing_support::wait_program(first, 60), 0) << dir.read("stderr.txt");
}

}  // namespace
