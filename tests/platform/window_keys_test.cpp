// The window's own keys in the real window on an X display, as a player
// uses them on an evening: F10 silences the game and the title says so,
// F12 puts the picture into the desktop's pictures folder, and the window
// comes back where it stood with the sound still off. Each test has an X
// server of its own, so that no other test's window covers its window when
// it is read back. Skipped where there is no Xvfb or no xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/devices/png.h"
#include "tests/support/commands.h"
#include "tests/support/game_window.h"
#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/player_tools.h"
#include "tests/support/sound_runs.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameDir;
using testing_support::output_of;

// Sound the disk driver wrote; a tone scheduled just before F10 may still
// be under way for this long.
constexpr std::size_t SAMPLES_IN_FLIGHT = 44100;

struct Started {
    int pid = -1;
    std::string window;
};

class WindowKeys : public testing::Test {
  protected:
    void SetUp() override {
        if (!testing_support::on_path("xdotool") || !testing_support::on_path("xprop"))
            GTEST_SKIP() << "no xdotool or xprop";
        if (!x_.ok()) GTEST_SKIP() << "no Xvfb here";
        display_ = x_.name();
        testing_support::Record r = testing_support::saved_today();
        r.age_days = 3;
        r.satiety = 3;
        dir_.install_record(r.lines());
        dir_.write("speed.txt", "1000\r\n");
        fs::create_directories(home() / "config");
    }
    fs::path home() const { return dir_.home() / "player"; }
    std::string audio() const { return (dir_.home() / "audio.raw").string(); }

    Started start() {
        Started s;
        s.pid = testing_support::start_program(
            dir_, {testing_support::bin_path("nuppel"), "--frontend", "sdl"},
            {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
             "SDL_DISKAUDIOFILE=" + audio(), "HOME=" + home().string(),
             "XDG_CONFIG_HOME=" + (home() / "config").string(), "SDL_VIDEO_X11_WMCLASS"});
        std::string ids = output_of({"xdotool", "search", "--sync", "--pid", std::to_string(s.pid)},
                                    {"DISPLAY=" + display_}, 20);
        s.window = ids.substr(0, ids.find('\n'));
        return s;
    }
    std::string property(const Started& s, const char* name) const {
        return output_of({"xprop", "-id", s.window, name}, {"DISPLAY=" + display_});
    }
    bool title_has(const Started& s, const std::string& text) const {
        return property(s, "_NET_WM_NAME").find(text) != std::string::npos;
    }
    void key(const Started& s, const char* name) const {
        testing_support::GameWindow(display_, s.window).key(name);
    }
    void end(const Started& s) {
        key(s, "Escape");
        EXPECT_EQ(testing_support::wait_program(s.pid, 60), 0) << dir_.read("stderr.txt");
    }

    testing_support::VirtualDisplay x_{1920, 1200};
    std::string display_;
    GameDir dir_;
};

TEST_F(WindowKeys, F10SilencesF12KeepsThePictureAndTheWindowComesBackSilent) {
    dir_.write("player/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    Started s = start();
    ASSERT_FALSE(s.window.empty()) << dir_.read("stderr.txt");
    EXPECT_NE(property(s, "WM_CLASS").find("\"nuppel\", \"nuppel\""), std::string::npos)
        << property(s, "WM_CLASS");
    testing_support::GameWindow game(display_, s.window);
    ASSERT_EQ(game.wait_for(testing_support::title_waits).width, 320) << "no title";
    key(s, "x");
    ASSERT_EQ(game.wait_for(testing_support::room_with_panel).width, 320);

    EXPECT_FALSE(title_has(s, "stumm"));
    key(s, "F10");
    ASSERT_TRUE(testing_support::wait_until([&] { return title_has(s, "– stumm"); }, 30));
    const std::size_t muted_at = testing_support::read_samples(audio()).size();
    // Food, with its chewing and what the pet says after: two seconds of
    // sound the game would make, all silent. The card, silent, is let go
    // after a while, and then the file stops growing.
    key(s, "1");
    std::size_t seen = 0;
    auto grew_at = std::chrono::steady_clock::now();
    ASSERT_TRUE(testing_support::wait_until(
        [&] {
            std::size_t now = testing_support::read_samples(audio()).size();
            if (now > muted_at + 6 * SAMPLES_IN_FLIGHT) return true;
            if (now != seen) {
                seen = now;
                grew_at = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - grew_at > std::chrono::seconds(5);
        },
        60));
    std::vector<std::int16_t> samples = testing_support::read_samples(audio());
    std::size_t loud = 0;
    for (std::size_t i = muted_at + SAMPLES_IN_FLIGHT; i < samples.size(); ++i)
        loud += samples[i] != 0;
    EXPECT_EQ(loud, 0u) << "of " << samples.size() - muted_at << " samples after F10";

    key(s, "F12");
    ASSERT_TRUE(testing_support::wait_until(
        [&] {
            return pc::decode_indexed_png(dir_.read("player/Bilder/Nuppelchen/bildschirm-001.png"))
                       .width == 320;
        },
        30))
        << dir_.read("stderr.txt");
    EXPECT_TRUE(testing_support::wait_until(
        [&] { return fs::exists(home() / "Bilder/Nuppelchen/bildschirm-001-4x3.png"); }, 30));
    EXPECT_FALSE(dir_.exists("bildschirm-001.png")) << "not in the game directory";

    output_of({"xdotool", "windowmove", s.window, "123", "87"}, {"DISPLAY=" + display_});
    ASSERT_TRUE(testing_support::wait_until(
        [&] {
            return output_of({"xdotool", "getwindowgeometry", s.window}, {"DISPLAY=" + display_})
                       .find("Position: 123,87") != std::string::npos;
        },
        30));
    end(s);
    std::string kept = dir_.read("fenster.txt");
    EXPECT_NE(kept.find("\nmute=1\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\nx=123\ny=87\n"), std::string::npos) << kept;

    // The next evening: where it stood, still silent.
    Started again = start();
    ASSERT_FALSE(again.window.empty()) << dir_.read("stderr.txt");
    EXPECT_TRUE(testing_support::wait_until([&] { return title_has(again, "– stumm"); }, 30));
    auto geometry = [&] {
        return output_of({"xdotool", "getwindowgeometry", again.window}, {"DISPLAY=" + display_});
    };
    EXPECT_TRUE(testing_support::wait_until(
        [&] { return geometry().find("Position: 123,87") != std::string::npos; }, 10))
        << geometry() << dir_.read("fenster.txt");
    key(again, "F10");
    EXPECT_TRUE(testing_support::wait_until([&] { return !title_has(again, "stumm"); }, 30));
    testing_support::GameWindow(display_, again.window).wait_for(testing_support::title_waits);
    key(again, "x");
    testing_support::GameWindow(display_, again.window).wait_for(testing_support::room_with_panel);
    end(again);
    EXPECT_NE(dir_.read("fenster.txt").find("\nmute=0\n"), std::string::npos);
}

// fenster.txt names the folder; one that cannot be made loses no picture.
struct FolderCase {
    const char* name;
    const char* pictures;  // the line in fenster.txt, below the game directory
    const char* lands;     // where the picture is found, below it
    const char* told;      // what the player is told besides
};

class PictureFolder : public WindowKeys, public testing::WithParamInterface<FolderCase> {};

TEST_P(PictureFolder, F12WritesWhereTheSettingsSayOrKeepsItInTheGameDirectory) {
    const FolderCase& c = GetParam();
    dir_.write("blocked", "a file where a folder would go\n");
    dir_.write("fenster.txt", "pictures=" + (dir_.home() / c.pictures).string() + "\n");
    Started s = start();
    ASSERT_FALSE(s.window.empty()) << dir_.read("stderr.txt");
    testing_support::GameWindow game(display_, s.window);
    ASSERT_EQ(game.wait_for(testing_support::title_waits).width, 320) << "no title";
    key(s, "F12");
    const std::string want = std::string(c.lands) + "bildschirm-001.png";
    EXPECT_TRUE(testing_support::wait_until(
        [&] { return pc::decode_indexed_png(dir_.read(want)).width == 320; }, 30))
        << dir_.read("stderr.txt");
    EXPECT_TRUE(testing_support::wait_until([&] { return title_has(s, c.told); }, 30))
        << property(s, "_NET_WM_NAME");
    key(s, "x");
    game.wait_for(testing_support::room_with_panel);
    end(s);
    EXPECT_NE(dir_.read("stderr.txt").find(c.told), std::string::npos) << dir_.read("stderr.txt");
    EXPECT_NE(dir_.read("fenster.txt").find(std::string("pictures=") + dir_.home().string()),
              std::string::npos)
        << "the chosen folder is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PictureFolder,
    testing::Values(FolderCase{"Chosen", "eigene/bilder", "eigene/bilder/", "Bild gespeichert"},
                    FolderCase{"CannotBeMade", "blocked/bilder", "", "nicht anlegbar"}),
    [](const testing::TestParamInfo<FolderCase>& i) { return std::string(i.param.name); });

}  // namespace
