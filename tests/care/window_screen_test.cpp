// The window on a bare X server (no window manager), driven as a player
// drives it: keys typed with xdotool, the whole screen read back with xwd.
// Full screen must cover the screen with the 4:3 picture between black
// bars and come back to the window; F12 must say where its pictures went.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices/palette.h"
#include "platform/devices/png.h"
#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/player_tools.h"

using testing_support::GameDir;
using testing_support::run_tool;

namespace {

using Clock = std::chrono::steady_clock;

// The light grey of the game's palette (colour 7), in which notices stand
// beside the picture.
constexpr std::uint32_t NOTICE_GREY = 0xAAAAAA;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

class WindowScreen : public ::testing::Test {
  protected:
    // The game directory before the game starts; a first start by default.
    virtual void prepare() {}

    void SetUp() override {
        prepare();
        if (IsSkipped()) return;
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "xprop"}) {
            if (testing_support::find_tool(tool).empty())
                GTEST_SKIP() << tool << " is not installed";
        }
        display_ = std::make_unique<testing_support::VirtualDisplay>(1920, 1080);
        if (!display_->ok()) GTEST_SKIP() << "Xvfb did not start";
        // The pictures stay with the game for this test, not in a real home.
        dir_.write("fenster.txt", "pictures=" + dir_.home().string() + "\n");
        // A first start: no title program, the egg hatches in the room.
        std::vector<std::string> env = {display_->env(), "SDL_AUDIODRIVER=dummy",
                                        "WAYLAND_DISPLAY="};
        env.insert(env.end(), env_.begin(), env_.end());
        pid_ = testing_support::start_program(
            dir_, {testing_support::bin_path("nuppel"), "--frontend", "sdl", "--mute"}, env);
        ASSERT_GT(pid_, 0);
        // Until the window is there, or the game says why it cannot open one.
        auto deadline = Clock::now() + std::chrono::seconds(120);
        auto refused = [&] { return dir_.read("stderr.txt").find("sdl: ") != std::string::npos; };
        while (window_.empty() && !refused() && Clock::now() < deadline) {
            std::string found = x({"xdotool", "search", "--class", "nuppel"});
            window_ = found.substr(0, found.find('\n'));
            if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (window_.empty()) {
            // The game, turned away, may wait on a dialog saying so: it has
            // nothing to save, and ends with the test.
            kill(pid_, SIGTERM);
            testing_support::wait_program(pid_, 60);
            pid_ = -1;
            std::string err = dir_.read("stderr.txt");
            if (err.find("sdl: ") != std::string::npos) GTEST_SKIP() << "no window here: " << err;
            FAIL() << "no window came: " << err;
        }
        if (room_first_) wait_for_the_room();
    }

    // Waits (a guard, not a measure) until the room's sky fills a good part
    // of the screen: the checks below need a picture, not the black of the
    // first moments.
    void wait_for_the_room() const {
        const std::uint32_t sky = 0x55FFFF;  // palette colour 11
        auto deadline = Clock::now() + std::chrono::seconds(120);
        for (;;) {
            testing_support::ScreenShot s = testing_support::grab_screen(*display_);
            auto lit = std::count(s.rgb.begin(), s.rgb.end(), sky);
            if (lit > static_cast<long>(s.rgb.size()) / 20 || Clock::now() > deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    // Reads the title bar until it says `want` (a guard, not a
    // measure); what it said last.
    std::string wait_for_title(const std::string& want) const {
        std::string t = title();
        for (auto deadline = Clock::now() + std::chrono::seconds(120);
             t != want && Clock::now() < deadline; t = title()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return t;
    }

    void TearDown() override {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        EXPECT_EQ(testing_support::wait_program(pid_, 60), end_status_) << dir_.read("stderr.txt");
    }

    std::string x(const std::vector<std::string>& argv) const {
        return run_tool(argv, {display_->env()}, false).out;
    }

    void key(const std::string& k) const {
        x({"xdotool", "windowfocus", window_});
        x({"xdotool", "key", k});
    }

    Rect geometry() const {
        std::string s = x({"xdotool", "getwindowgeometry", "--shell", window_});
        auto value = [&](const std::string& name) {
            std::size_t at = s.find(name + "=");
            return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + name.size() + 1);
        };
        return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
    }

    // Waits (a guard, not a measure) until the window has this place.
    Rect wait_for_geometry(const Rect& want) const {
        Rect g = geometry();
        for (auto deadline = Clock::now() + std::chrono::seconds(120);
             !(g == want) && Clock::now() < deadline; g = geometry()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return g;
    }

    std::string title() const {
        std::string s = x({"xprop", "-id", window_, "_NET_WM_NAME"});
        std::size_t q = s.find('"');
        return q == std::string::npos ? s : s.substr(q + 1, s.rfind('"') - q - 1);
    }

    // F12, and the frame it saved.
    pc::IndexedImage screenshot() {
        ++shots_;
        char name[40];
        std::snprintf(name, sizeof name, "bildschirm-%03d.png", shots_);
        key("F12");
        auto deadline = Clock::now() + std::chrono::seconds(120);
        pc::IndexedImage img;
        while (img.width == 0 && Clock::now() < deadline) {
            img = pc::decode_indexed_png(dir_.read(name));
            if (img.width == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return img;
    }

    // The share of the frame's pixels that the screen does not show at
    // their place in `dest` (each pixel's centre compared): the frame may
    // move on a little between the look at the screen and F12.
    static double mismatch(const testing_support::ScreenShot& screen, const pc::IndexedImage& frame,
                           const Rect& dest) {
        if (frame.width != 320 || screen.width == 0) return 1.0;
        // A black frame would match any black screen.
        if (std::count(frame.pixels.begin(), frame.pixels.end(), 0) > 64000 * 3 / 4) return 1.0;
        const auto& pal = pc::palette_rgb();
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int xx = 0; xx < 320; ++xx) {
                int sx = dest.x + static_cast<int>((xx + 0.5) * dest.w / 320);
                int sy = dest.y + static_cast<int>((y + 0.5) * dest.h / 200);
                const pc::Rgb& c = pal[frame.pixels[y * 320 + xx]];
                std::uint32_t want = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
                if (screen.at(sx, sy) != want) ++wrong;
            }
        }
        return wrong / 64000.0;
    }

    // Looks at the screen and takes F12 until the two agree (the picture
    // is redrawn a moment after the window changed).
    double best_match(const Rect& dest, testing_support::ScreenShot* screen) {
        double best = 1.0;
        for (int tries = 0; tries < 10 && best > 0.02; ++tries) {
            *screen = testing_support::grab_screen(*display_);
            best = std::min(best, mismatch(*screen, screenshot(), dest));
        }
        return best;
    }

    GameDir dir_;
    std::unique_ptr<testing_support::VirtualDisplay> display_;
    int pid_ = -1;
    int end_status_ = 0;            // the run's status after SIGTERM
    bool room_first_ = true;        // the run shows the room before the test begins
    std::vector<std::string> env_;  // more of the game's environment
    int shots_ = 0;
    std::string window_;
};

// ------------------------------------------------------------------ full screen

struct ToggleKey {
    const char* name;
    const char* key;
};

class WindowFullScreen : public WindowScreen, public ::testing::WithParamInterface<ToggleKey> {};

const ToggleKey TOGGLES[] = {{"F11", "F11"}, {"AltEnter", "alt+Return"}};

INSTANTIATE_TEST_SUITE_P(Keys, WindowFullScreen, ::testing::ValuesIn(TOGGLES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(WindowFullScreen, CoversTheScreenAt4To3BetweenBarsAndComesBack) {
    const Rect window{480, 180, 960, 720};  // the first window on a 1920x1080 screen
    ASSERT_EQ(wait_for_geometry(window), window);

    key(GetParam().key);
    const Rect screen{0, 0, 1920, 1080};
    ASSERT_EQ(wait_for_geometry(screen), screen)
        << "no window manager: the window covers the screen";
    testing_support::ScreenShot shot;
    // 1080 high at 4:3 is 1440 wide, centred: bars of 240 at each side.
    EXPECT_LT(best_match({240, 0, 1440, 1080}, &shot), 0.02) << "the whole picture, not a crop";
    // The F12 above says so in the left bar, in the game's grey; nothing
    // else is drawn beside the picture.
    int lit_in_bars = 0;
    for (int y = 0; y < 1080; ++y) {
        for (int xx = 0; xx < 240; ++xx)
            lit_in_bars += (shot.at(xx, y) != 0 && shot.at(xx, y) != NOTICE_GREY) +
                           (shot.at(1919 - xx, y) != 0);
    }
    EXPECT_EQ(lit_in_bars, 0) << "black bars beside the picture";

    key(GetParam().key);
    ASSERT_EQ(wait_for_geometry(window), window) << "back to the window it was";
    EXPECT_LT(best_match(window, &shot), 0.02);
    EXPECT_EQ(shot.at(100, 100), 0u) << "nothing of the picture outside the window";
}

// ------------------------------------------------------------------ F12

// The grey pixels of the letterbox beside the picture (x below 240 on a
// 1920x1080 screen in full screen), and whether anything else is lit there.
struct BarPixels {
    int grey = 0, other = 0;
};

BarPixels left_bar(const testing_support::ScreenShot& s) {
    BarPixels b;
    if (s.width != 1920) return {0, 1};
    for (int y = 0; y < s.height; ++y) {
        for (int xx = 0; xx < 240; ++xx) {
            if (s.at(xx, y) == NOTICE_GREY)
                ++b.grey;
            else if (s.at(xx, y) != 0)
                ++b.other;
        }
    }
    return b;
}

TEST_F(WindowScreen, InFullScreenF12SaysSoInTheBarBesideThePicture) {
    key("F11");
    const Rect screen{0, 0, 1920, 1080};
    ASSERT_EQ(wait_for_geometry(screen), screen);
    auto bar_until = [&](const std::function<bool(const BarPixels&)>& want) {
        BarPixels b = left_bar(testing_support::grab_screen(*display_));
        for (auto deadline = Clock::now() + std::chrono::seconds(30);
             !want(b) && Clock::now() < deadline;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            b = left_bar(testing_support::grab_screen(*display_));
        }
        return b;
    };
    BarPixels before = bar_until([](const BarPixels& b) { return b.grey == 0 && b.other == 0; });
    ASSERT_EQ(before.grey + before.other, 0) << "the bar is black before anything is said";

    key("F12");
    // "Bild gespeichert: ..." in the 8x8 font: a good many letters.
    BarPixels told = bar_until([](const BarPixels& b) { return b.grey > 500; });
    EXPECT_GT(told.grey, 500) << "the notice stands in the bar";
    EXPECT_EQ(told.other, 0) << "in the game's grey, on black";

    // The picture itself is the frame the game drew, untouched by the notice.
    testing_support::ScreenShot shot;
    EXPECT_LT(best_match({240, 0, 1440, 1080}, &shot), 0.02);

    // A word for a moment: the bar is black again a few seconds after the last F12.
    BarPixels after = bar_until([](const BarPixels& b) { return b.grey == 0 && b.other == 0; });
    EXPECT_EQ(after.grey + after.other, 0);
}

TEST_F(WindowScreen, F12SaysWhereThePicturesWentAndSavesOneAt4To3) {
    pc::IndexedImage frame = screenshot();
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 200);
    const std::string where = (dir_.home() / "bildschirm-001.png").string();
    const std::string said = "Bild gespeichert: " + where + " und bildschirm-001-4x3.png";
    // Started with --mute: the title says so before the notice.
    EXPECT_EQ(wait_for_title("Nuppelchen – stumm – " + said), "Nuppelchen – stumm – " + said);
    auto deadline = Clock::now() + std::chrono::seconds(120);
    while (dir_.read("stderr.txt").find(said) == std::string::npos && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(dir_.read("stderr.txt"), "nuppel: " + said + "\n");

    pc::IndexedImage wide = pc::decode_indexed_png(dir_.read("bildschirm-001-4x3.png"));
    ASSERT_EQ(wide.width, 1600);
    ASSERT_EQ(wide.height, 1200);
    int wrong = 0;
    for (int y = 0; y < 1200; ++y) {
        for (int xx = 0; xx < 1600; ++xx) {
            wrong += wide.pixels[y * 1600 + xx] != frame.pixels[(y / 6) * 320 + xx / 5];
        }
    }
    EXPECT_EQ(wrong, 0) << "each pixel 5 wide and 6 tall, as the monitor showed it";

    // After a few seconds the title bar is the game's name again.
    EXPECT_EQ(wait_for_title("Nuppelchen – stumm"), "Nuppelchen – stumm");
}

TEST_F(WindowScreen, TheWindowShowsTheChickAsItsIcon) {
    std::string icon = x({"xprop", "-id", window_, "_NET_WM_ICON"});
    EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon.substr(0, 200);
}

// ------------------------------------------------------------------ reports

// The drive root's copy cannot be written: a living pet is played, and its
// save a minute into the care loop fails. (A pet waiting to hatch would not
// be played at all when it cannot be saved.)
class WindowWithoutRootCopy : public WindowScreen {
  protected:
    void prepare() override {
        dir_.install_record(testing_support::Record{}.lines());
        // A quick machine: the title comes to its chick at once.
        dir_.write("speed.txt", "10\r\n");
        root_ = std::make_unique<testing_support::ReadOnlyFolder>(dir_.root());
        if (!root_->ok()) GTEST_SKIP() << "no read-only folder can be made here";
        end_status_ = 1;      // the pet could not be saved
        room_first_ = false;  // the title waits for a key first
        // Midnight comes soon after the start, and with it a save.
        env_ = {testing_support::zone_before_midnight(15)};
    }
    std::unique_ptr<testing_support::ReadOnlyFolder> root_;
};

TEST_F(WindowWithoutRootCopy, AFailedSaveStandsInTheTitleBar) {
    const std::string report = "Der Stand des Nuppelchens konnte nicht gespeichert werden: " +
                               (dir_.root() / "nuppel.npl").string();
    // The window test plays muted.
    const std::string said = "Nuppelchen – stumm – " + report;
    std::string t = title();
    // The save comes at midnight, or a minute of the wall clock into the
    // care loop when the game came to it only after midnight.
    for (auto deadline = Clock::now() + std::chrono::seconds(150);
         t != said && Clock::now() < deadline; t = title()) {
        key("space");  // the title's chick waits for a key
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(t, said) << dir_.read("stderr.txt");
    // A window notice of its own comes and goes; the report stays.
    key("F9");
    EXPECT_EQ(wait_for_title("Nuppelchen – stumm – quadratische Pixel"),
              "Nuppelchen – stumm – quadratische Pixel");
    EXPECT_EQ(wait_for_title(said), said);
    EXPECT_NE(dir_.read("stderr.txt").find("nuppel: " + report + "\n"), std::string::npos)
        << "and on standard error, beside the window";
}

}  // namespace
