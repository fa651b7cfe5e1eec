// The window frontend: its pure pieces by tables, and the real thing on
// SDL's offscreen display with the disk audio driver, so the notes it
// renders can be measured sample by sample.
#ifdef NUPPEL_HAVE_SDL

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontends/options.h"
#include "platform/frontends/sdl/sdl_frontend.h"
#include "platform/frontends/sdl/sdl_keys.h"
#include "platform/frontends/sdl/sdl_layout.h"
#include "platform/frontends/sdl/sdl_pictures.h"
#include "platform/frontends/sdl/sdl_scale.h"
#include "platform/frontends/sdl/sdl_settings.h"
#include "platform/pc.h"
#include "tests/support/sound_runs.h"

namespace {

using namespace pc::sdl;

// ------------------------------------------------------------------ layout

struct LayoutCase {
    int w, h;
    bool square;
    FrameLayout want;
};

TEST(SdlLayout, FitsThePictureAndChoosesWholeFactors) {
    const LayoutCase cases[] = {
        {960, 720, false, {{0, 0, 960, 720}, 3, 4}},
        {1600, 1200, false, {{0, 0, 1600, 1200}, 5, 6}},  // exact: no smoothing needed
        {1280, 1024, false, {{0, 32, 1280, 960}, 4, 5}},
        {1920, 1080, false, {{240, 0, 1440, 1080}, 5, 6}},
        {1001, 701, false, {{33, 0, 935, 701}, 3, 4}},
        {333, 999, false, {{0, 374, 333, 250}, 2, 2}},
        {100, 50, false, {{16, 0, 67, 50}, 1, 1}},
        {0, 0, false, {{0, 0, 1, 1}, 1, 1}},
        {1600, 1000, true, {{0, 0, 1600, 1000}, 5, 5}},
        {960, 720, true, {{0, 60, 960, 600}, 3, 3}},
        {1921, 1080, true, {{96, 0, 1728, 1080}, 6, 6}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.square ? " square" : ""));
        FrameLayout got = fit_frame(c.w, c.h, c.square);
        EXPECT_EQ(got.dest, c.want.dest)
            << got.dest.x << "," << got.dest.y << " " << got.dest.w << "x" << got.dest.h;
        EXPECT_EQ(got.scale_x, c.want.scale_x);
        EXPECT_EQ(got.scale_y, c.want.scale_y);
    }
}

TEST(SdlLayout, FirstWindowIs960x720OrTheLargestMultipleThatFits) {
    const std::pair<Size, Size> cases[] = {
        {{1920, 1080}, {960, 720}}, {{1280, 1024}, {960, 720}}, {{4000, 3000}, {960, 720}},
        {{800, 600}, {640, 480}},   {{959, 719}, {640, 480}},   {{300, 200}, {320, 240}},
    };
    for (const auto& [screen, want] : cases) {
        EXPECT_EQ(first_window_size(screen.w, screen.h), want) << screen.w << "x" << screen.h;
    }
}

// ------------------------------------------------------------------ scaler

// A frame whose every pixel has its own colour, so each output pixel tells
// where it came from.
std::vector<std::uint32_t> numbered_frame() {
    std::vector<std::uint32_t> f(64000);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            f[y * 320 + x] = 0xFF000000u | (y << 16) | (x & 0xFF) << 8 | x >> 8;
    }
    return f;
}

TEST(SdlScale, ExactFactorsCopyEachPixelIntoItsBlock) {
    std::vector<std::uint32_t> f = numbered_frame(), out(1600 * 1200, 0);
    SharpScaler s;
    s.draw(f.data(), fit_frame(1600, 1200, false), out.data(), 1600);
    for (int y = 0; y < 1200; y += 7) {
        for (int x = 0; x < 1600; x += 3) {
            ASSERT_EQ(out[y * 1600 + x], f[(y / 6) * 320 + x / 5]) << x << "," << y;
        }
    }
}

TEST(SdlScale, OnlyTheSeamsBetweenPixelsAreBlendedAndTheBarsStayBlack) {
    // 1040x720: a 960x720 picture between bars of 40; rows come from 3.6
    // rows a source pixel, columns from exactly 3.
    std::vector<std::uint32_t> f(64000, 0xFF000000u), out(1040 * 720, 0);
    for (int x = 0; x < 320; ++x) f[10 * 320 + x] = 0xFFFFFFFFu;  // one white row
    FrameLayout l = fit_frame(1040, 720, false);
    ASSERT_EQ(l.dest, (Rect{40, 0, 960, 720}));
    SharpScaler s;
    s.draw(f.data(), l, out.data(), 1040);
    auto at = [&](int x, int y) { return out[y * 1040 + x] & 0xFFu; };
    // Source row 10 is texels 40 to 43 of 800; output row y reads texel
    // (y + 0.5) * 800 / 720 - 0.5: rows 36 to 38 lie inside, row 39 reads
    // 43.39 and straddles the seam, rows 35 and 40 lie outside.
    for (int y : {36, 37, 38}) EXPECT_EQ(at(500, y), 0xFFu) << y;
    EXPECT_EQ(at(500, 39), 155u);  // 255 * (1 - 0.39)
    EXPECT_EQ(at(500, 35), 0u);
    EXPECT_EQ(at(500, 40), 0u);
    for (int y = 0; y < 720; y += 5) {
        EXPECT_EQ(out[y * 1040 + 39], 0u);
        EXPECT_EQ(out[y * 1040 + 1000], 0u);
    }
}

// ------------------------------------------------------------------ keys

struct KeyCase {
    SDL_Keycode sym;
    Uint16 mod;
    WindowAction action;
    std::optional<pc::KeyPress> key;
};

pc::KeyPress ch(char c) {
    return pc::KeyPress{c, 0};
}
pc::KeyPress ext(std::uint8_t scan) {
    return pc::KeyPress{0, scan};
}

TEST(SdlKeys, KeyEventsBecomeBiosKeysOrWindowActions) {
    using A = WindowAction;
    const KeyCase cases[] = {
        {SDLK_RETURN, 0, A::none, ch('\r')},
        {SDLK_KP_ENTER, KMOD_NUM, A::none, ch('\r')},
        {SDLK_ESCAPE, 0, A::none, ch('\x1b')},
        {SDLK_BACKSPACE, 0, A::none, ch('\b')},
        {SDLK_TAB, 0, A::none, ch('\t')},
        {SDLK_UP, 0, A::none, ext(pc::SCAN_UP)},
        {SDLK_DOWN, KMOD_LSHIFT, A::none, ext(pc::SCAN_DOWN)},
        {SDLK_LEFT, 0, A::none, ext(pc::SCAN_LEFT)},
        {SDLK_RIGHT, 0, A::none, ext(pc::SCAN_RIGHT)},
        {SDLK_KP_8, 0, A::none, ext(pc::SCAN_UP)},  // keypad without Num Lock
        {SDLK_KP_6, 0, A::none, ext(pc::SCAN_RIGHT)},
        {SDLK_KP_8, KMOD_NUM, A::none, std::nullopt},  // its digit comes as text
        {SDLK_F1, 0, A::none, ext(0x3B)},
        {SDLK_a, 0, A::none, std::nullopt},  // characters come as text
        {SDLK_a, KMOD_LSHIFT, A::none, std::nullopt},
        {SDLK_SPACE, 0, A::none, std::nullopt},
        {SDLK_LSHIFT, KMOD_LSHIFT, A::none, std::nullopt},
        {SDLK_c, KMOD_LCTRL, A::none, ch('\x03')},
        // Keys that steer the window never reach the game.
        {SDLK_RETURN, KMOD_LALT, A::toggle_fullscreen, std::nullopt},
        {SDLK_RETURN, KMOD_RALT, A::toggle_fullscreen, std::nullopt},
        {SDLK_F11, 0, A::toggle_fullscreen, std::nullopt},
        {SDLK_F12, 0, A::screenshot, std::nullopt},
        {SDLK_F9, 0, A::toggle_square_pixels, std::nullopt},
        {SDLK_F10, 0, A::toggle_mute, std::nullopt},
        {SDLK_F10, KMOD_LSHIFT, A::toggle_mute, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.sym)) + " mod " + std::to_string(c.mod));
        KeyDown got = translate_key_down(c.sym, c.mod);
        EXPECT_EQ(got.action, c.action);
        ASSERT_EQ(got.key.has_value(), c.key.has_value());
        if (c.key) {
            EXPECT_EQ(got.key->ch, c.key->ch);
            EXPECT_EQ(got.key->scan, c.key->scan);
        }
    }
}

TEST(SdlKeys, TextGivesItsPrintableAsciiCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"a", "a"}, {"A", "A"},    {"7", "7"}, {" ", " "},   {"!", "!"},
        {"ä", ""},  {"aß1", "a1"}, {"€", ""},  {"\x7f", ""}, {"Ö~", "~"},
    };
    for (const auto& [text, want] : cases) {
        std::string got;
        for (const pc::KeyPress& k : translate_text(text)) {
            EXPECT_EQ(k.scan, 0);
            got += k.ch;
        }
        EXPECT_EQ(got, want) << text;
    }
}

struct PlaceCase {
    const char* name;
    Rect saved;
    int display;
    std::vector<Rect> screens;
    Rect want;
};

class SdlPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(SdlPlace, TheWindowComesBackWhereItStoodOrOnTheScreen) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(place_window(c.saved, c.display, c.screens, {320, 200}), c.want);
}

const Rect LEFT{0, 0, 1920, 1200}, RIGHT{1920, 0, 1280, 1024};

INSTANTIATE_TEST_SUITE_P(
    Displays, SdlPlace,
    testing::Values(
        PlaceCase{"WhereItStood", {100, 80, 960, 720}, 0, {LEFT, RIGHT}, {100, 80, 960, 720}},
        PlaceCase{
            "OnTheSecondDisplay", {2000, 50, 960, 720}, 1, {LEFT, RIGHT}, {2000, 50, 960, 720}},
        PlaceCase{"HalfOffItsDisplayIsPulledBack",
                  {2800, 600, 960, 720},
                  1,
                  {LEFT, RIGHT},
                  {2240, 304, 960, 720}},
        // The second display is gone: the window comes onto the first.
        PlaceCase{"ItsDisplayGone", {2000, 50, 960, 720}, 1, {LEFT}, {960, 50, 960, 720}},
        PlaceCase{"LargerThanTheDisplay", {-50, -50, 2400, 1600}, 0, {LEFT}, {0, 0, 1920, 1200}},
        PlaceCase{"NeverSmallerThanThePicture",
                  {10, 10, 960, 720},
                  0,
                  {{0, 0, 300, 180}},
                  {0, 0, 320, 200}}),
    [](const testing::TestParamInfo<PlaceCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------------ pictures

struct UserDirsCase {
    const char* name;
    const char* text;
    const char* want;
};

class UserDirs : public testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirs, NameThePicturesFolderAsXdgUserDirDoes) {
    EXPECT_EQ(pc::pictures_from_user_dirs(GetParam().text, "/home/ich"), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UserDirs,
    testing::Values(
        UserDirsCase{"BelowHome",
                     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                     "/home/ich/Bilder"},
        UserDirsCase{"Absolute", "XDG_PICTURES_DIR=\"/srv/fotos/\"\n", "/srv/fotos"},
        UserDirsCase{"Escaped", "XDG_PICTURES_DIR=\"$HOME/Meine \\\"Bilder\\\"\"\n",
                     "/home/ich/Meine \"Bilder\""},
        UserDirsCase{"TheLastLineCounts",
                     "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/ich/B"},
        UserDirsCase{"Relative", "XDG_PICTURES_DIR=\"Bilder\"\n", ""},
        UserDirsCase{"Unclosed", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", ""},
        UserDirsCase{"NoneNamed", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", ""}),
    [](const testing::TestParamInfo<UserDirsCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------------ settings

TEST(SdlSettings, RoundTripAndDamagedFilesGiveDefaults) {
    WindowSettings s{1280, 960, true, true, false, true, -40, 1200, 1, "/home/ich/Bilder/Küken"};
    EXPECT_EQ(parse_window_settings(format_window_settings(s)), s);
    EXPECT_EQ(parse_window_settings(format_window_settings(WindowSettings{})), WindowSettings{});

    WindowSettings crlf = parse_window_settings("width=800\r\nheight=600\r\nmute=1\r\n");
    EXPECT_EQ(crlf, (WindowSettings{800, 600, false, false, true, false, 0, 0, 0, ""}));
    WindowSettings placed = parse_window_settings("x=10\ny=-20\npictures = /tmp/b \n");
    EXPECT_TRUE(placed.has_position);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, -20);
    EXPECT_EQ(placed.display, 0);
    EXPECT_EQ(placed.pictures, "/tmp/b");
    EXPECT_EQ(parse_window_settings("colour=blue\nmute = 1\n").mute, true);  // unknown keys pass

    const char* damaged[] = {
        "width=800\n",               // a side alone
        "width=abc\nheight=600\n",   //
        "width=10\nheight=10\n",     // too small to be meant
        "mute=2\n",                  //
        "mute\n",                    //
        "\x89PNG\r\n\x1a\n",         // some other file
        "width=800x\nheight=600\n",  //
        "fullscreen=1\nwidth=99999\nheight=600\n",
        "x=10\n",                  // a corner alone
        "x=10\ny=40000\n",         //
        "x=1\ny=1\ndisplay=64\n",  //
        "pictures=Bilder\n",       // a folder that depends on where the game started
        "pictures=\n",
    };
    for (const char* text : damaged)
        EXPECT_EQ(parse_window_settings(text), WindowSettings{}) << text;
}

// ------------------------------------------------------------------ the real window

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
  public:
    void set(const char* name, const char* value) {
        remember(name);
        setenv(name, value, 1);
    }
    void unset(const char* name) {
        remember(name);
        unsetenv(name);
    }
    ~ScopedEnv() {
        for (const auto& [name, old] : saved_) {
            if (old) {
                setenv(name.c_str(), old->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    void remember(const char* name) {
        if (saved_.count(name)) return;
        const char* v = std::getenv(name);
        saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

class SdlWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        audio_file_ = std::filesystem::path(::testing::TempDir()) /
                      ("nuppel-sdl-audio-" + std::to_string(getpid()) + ".raw");
        env_.set("SDL_VIDEODRIVER", "offscreen");
        env_.set("SDL_AUDIODRIVER", "disk");
        env_.set("SDL_DISKAUDIOFILE", audio_file_.c_str());
        std::string error;
        frontend_ = pc::make_sdl_frontend(pc::Options{}, &error);
        if (!frontend_) GTEST_SKIP() << "no SDL display here: " << error;
        m_.set_frontend(frontend_.get());
        m_.keyboard.clear();
        m_.speaker.state() = pc::MusicState{};
        m_.speaker.set_busy_until_us(m_.now_us());
    }
    void TearDown() override {
        if (frontend_) frontend_->close();
        m_.set_frontend(nullptr);
        m_.keyboard.clear();
        std::error_code ec;
        std::filesystem::remove(audio_file_, ec);
    }
    std::vector<std::int16_t> rendered_samples() {
        return testing_support::read_samples(audio_file_.string());
    }

    ScopedEnv env_;
    std::filesystem::path audio_file_;
    std::unique_ptr<pc::Frontend> frontend_;
    pc::Machine& m_ = pc::machine();
};

using testing_support::sounding_runs;
using testing_support::SoundRun;

TEST_F(SdlWindow, PlaysNotesAsSquareWavesOfTheirPitchAndLength) {
    play_music("MF O3 L8 A O4 C L16 E");
    m_.charge_us(100'000);
    frontend_->close();

    const int rate = 44100;
    std::vector<SoundRun> runs = sounding_runs(rendered_samples(), rate);
    ASSERT_EQ(runs.size(), 3u);
    const struct {
        double freq_hz, sound_s;
    } want[] = {{440.0, 0.21875}, {523.251, 0.21875}, {659.255, 0.109375}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(runs[i].freq_hz, want[i].freq_hz, want[i].freq_hz * 0.005);
        EXPECT_NEAR(static_cast<double>(runs[i].length), want[i].sound_s * rate, 2.0);
    }
    // The silent eighth of each eighth note lies between them.
    for (int i = 0; i < 2; ++i) {
        double gap = static_cast<double>(runs[i + 1].start - runs[i].start - runs[i].length);
        EXPECT_NEAR(gap, 0.03125 * rate, 2.0);
    }
}

TEST_F(SdlWindow, AFrameIsShownOnlyWhenItChanged) {
    auto* window = dynamic_cast<pc::sdl::SdlFrontend*>(frontend_.get());
    ASSERT_NE(window, nullptr);
    m_.charge_us(50'000);
    const std::int64_t shown = window->frames_presented();
    m_.charge_us(100'000);  // seven frames, nothing drawn
    EXPECT_EQ(window->frames_presented(), shown);
    m_.screen.data()[160 + 100 * pc::Screen::W] ^= 1;
    m_.charge_us(30'000);
    EXPECT_EQ(window->frames_presented(), shown + 1);
    m_.charge_us(30'000);
    EXPECT_EQ(window->frames_presented(), shown + 1);
}

// A drawing caught half done by a frame boundary and whole again by the
// next (the panel's bowls drawn anew over themselves in every pass) is not
// shown, even when something else changes by then; what stands is.
TEST_F(SdlWindow, APictureGoneAgainWithinAFrameIsNotShown) {
    auto* window = dynamic_cast<pc::sdl::SdlFrontend*>(frontend_.get());
    ASSERT_NE(window, nullptr);
    auto flip = [&](int at) { m_.screen.data()[at] ^= 1; };
    auto to_just_before_a_frame = [&] {
        std::int64_t next = m_.frame_start_ns(m_.frame_index_at(m_.now_ns()) + 1);
        m_.charge_ns(next - m_.now_ns() - 1'000'000);
    };
    m_.charge_us(50'000);
    const std::int64_t shown = window->frames_presented();
    // Alone.
    to_just_before_a_frame();
    flip(100 + 50 * pc::Screen::W);
    m_.charge_us(2'000);
    flip(100 + 50 * pc::Screen::W);
    m_.charge_us(60'000);
    EXPECT_EQ(window->frames_presented(), shown);
    // With a change elsewhere that stands: shown once, with that change only.
    to_just_before_a_frame();
    flip(100 + 50 * pc::Screen::W);
    m_.charge_us(2'000);
    flip(100 + 50 * pc::Screen::W);
    flip(200 + 150 * pc::Screen::W);
    m_.charge_us(60'000);
    EXPECT_EQ(window->frames_presented(), shown + 1);
}

TEST_F(SdlWindow, TheSoundCardIsLetGoInSilenceAndTakenAgainForTheNextNote) {
    auto* window = dynamic_cast<pc::sdl::SdlFrontend*>(frontend_.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->audio().is_open());
    m_.charge_us(20'000);  // nothing sounded yet
    EXPECT_TRUE(window->audio().device_held());
    play_music("MF O3 L8 A");
    EXPECT_TRUE(window->audio().device_held());
    m_.charge_us(500'000);  // a short silence
    EXPECT_TRUE(window->audio().device_held());
    // Until everything has sounded and a long silence follows.
    std::int64_t until_us = m_.now_us() + pc::Silence::REST_AFTER_US;
    while (m_.now_us() < until_us && window->audio().device_held()) m_.charge_us(100'000);
    m_.charge_us(20'000);
    EXPECT_FALSE(window->audio().device_held());
    // The next note opens the card again and sounds whole, at its pitch
    // (SDL's file driver writes the file anew each time the card is opened).
    play_music("MF O4 L8 E");
    EXPECT_TRUE(window->audio().device_held());
    frontend_->close();
    std::vector<SoundRun> runs = sounding_runs(rendered_samples(), 44100);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].freq_hz, 659.255, 659.255 * 0.005);
    EXPECT_NEAR(static_cast<double>(runs[0].length), 0.21875 * 44100, 2.0);
}

TEST_F(SdlWindow, KeysReachTheBufferAndWindowKeysDoNot) {
    auto push_key = [](SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    auto push_text = [](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    };
    push_text("N");
    push_key(SDLK_RETURN, KMOD_LALT);
    push_key(SDLK_F9, 0);
    push_key(SDLK_F9, 0);
    push_key(SDLK_UP, 0);
    push_text("ü1");
    push_key(SDLK_ESCAPE, 0);
    m_.charge_us(30'000);  // two frames

    std::string got;
    pc::KeyPress k;
    while (m_.keyboard.pop(k)) got += pc::key_text(k);
    EXPECT_EQ(got, std::string("N\0H1\x1b", 5));
}

TEST_F(SdlWindow, ClosingTheWindowStopsTheRun) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    try {
        m_.charge_us(30'000);
        FAIL() << "the run went on";
    } catch (const pc::StopRun& s) {
        EXPECT_EQ(s.exit_status, 0);
    }
}

TEST(SdlNoDisplay, GivesNoFrontendAndAReason) {
    ScopedEnv env;
    env.unset("DISPLAY");
    env.unset("WAYLAND_DISPLAY");
    env.unset("SDL_VIDEODRIVER");
    std::string error;
    auto f = pc::make_sdl_frontend(pc::Options{}, &error);
    EXPECT_EQ(f, nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace

#endif  // NUPPEL_HAVE_SDL
