// The game in a window: the frame at 4:3 with sharp pixels, keys from the
// window, square-wave sound, and machine time paced by the wall clock so the
// game runs at the speed of the PC it was written for.
#include "platform/frontends/sdl/sdl_frontend.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/devices/files.h"
#include "platform/devices/palette.h"
#include "platform/frontends/sdl/sdl_window_manager.h"
#include "platform/frontends/sdl_module.h"
#include "platform/pc.h"

namespace pc::sdl {

namespace {

// The window's class, by which a desktop matches it to its menu entry
// (StartupWMClass there); the same whatever the program file is called.
constexpr const char* WINDOW_CLASS = "nuppel";

}  // namespace

bool SdlFrontend::open(const Options& o, std::string* error) {
    // The program handles its own stop signals (the pet must be saved).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A class the player set for the desktop's sake stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_CLASS, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", WINDOW_CLASS, 0);
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v != nullptr && *v != '\0';
    };
    if (asked == nullptr && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        *error = "sdl: keine Anzeige";
        return false;
    }
    // Only the drivers of the session the environment names: where its
    // display cannot be reached, SDL's reason for that one is the player's
    // (not the reason of an invisible stand-in that SDL would try next).
    if (asked == nullptr) {
        const bool x11 = set("DISPLAY"), wayland = set("WAYLAND_DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = "sdl: keine Anzeige " + sdl_says(SDL_GetError());
        return false;
    }
    // SDL falls back to an invisible window when there is no display; that
    // is only wanted when asked for by name (tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || std::strcmp(asked, driver) != 0)) {
        *error = "sdl: keine Anzeige";
        SDL_Quit();
        return false;
    }
    settings_ = read_window_settings(game_directory());
    option_mute_ = o.mute;
    if (!open_window(error)) {
        close();
        return false;
    }
    const auto& pal = palette_rgb();
    for (int i = 0; i < 256; ++i) {
        rgb_[i] = 0xFF000000u | (std::uint32_t{pal[i].r} << 16) | (std::uint32_t{pal[i].g} << 8) |
                  pal[i].b;
    }
    SDL_StartTextInput();

    std::string why;
    if (!audio_.open(&why)) {
        report_problem("ohne Ton: kein Audiogerät " + sdl_says(why));
    }
    audio_.set_muted(option_mute_ || settings_.mute);
    set_window_title(window_, plain_title().c_str());

    pace_.emplace(machine().now_us(), clock_);
    return true;
}

void SdlFrontend::close() {
    if (closing_) return;
    closing_ = true;
    if (window_ != nullptr) {
        settings_.fullscreen = fullscreen();
        if (!settings_.fullscreen) remember_place();
        write_window_settings(game_directory(), settings_);
        // The player sees the window go at once; the last notes sound on.
        SDL_HideWindow(window_);
    }
    audio_.drain(DRAIN_MS);
    audio_.close();
    if (bar_tex_ != nullptr) SDL_DestroyTexture(bar_tex_);
    bar_tex_ = nullptr;
    if (stretch_tex_ != nullptr) SDL_DestroyTexture(stretch_tex_);
    if (frame_tex_ != nullptr) SDL_DestroyTexture(frame_tex_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    stretch_tex_ = frame_tex_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

void SdlFrontend::tick(Machine& m) {
    // While machine time runs on ahead of a still picture, dozens of frames
    // pass in a millisecond of the wall: the events are read once in it.
    // Nothing waits longer for it, as every wait reads them at once.
    const auto now = clock_.now();
    if (now - events_read_ >= std::chrono::milliseconds(1)) {
        events_read_ = now;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e, m);
    }
    const bool show = keep_pace(m);
    end_notice_when_due();
    audio_.rest(m.now_us());
    if (!show) return;
    // Ticks come at frame boundaries; a frame is shown once, and only when
    // something on it changed.
    std::int64_t frame_index = m.frame_index_at(m.now_ns());
    if (frame_index == last_frame_index_ && !redraw_) return;
    last_frame_index_ = frame_index;
    present(m.screen.pixels(), m.screen.version());
}

void SdlFrontend::type(const KeyPress& k) {
    Machine& m = machine();
    pace_->key_typed(m.now_us());
    m.keyboard.push(k);
    woken_by_key_ = true;
}

bool SdlFrontend::keep_pace(Machine& m) {
    return keep_frame_pace(*pace_, held_frame_, *this, m.screen.pixels(), m.screen.version(),
                           m.now_us());
}

void SdlFrontend::wait_until(Pace::Steady::time_point until, Machine& m) {
    woken_by_key_ = false;
    // Sleep in the event queue so the window stays alive while we wait; a
    // key ends the wait, so that the game answers it at once.
    for (auto now = clock_.now(); now < until && !woken_by_key_; now = clock_.now()) {
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
            handle(e, m);
            while (SDL_PollEvent(&e)) handle(e, m);
            if (redraw_) present(m.screen.pixels(), m.screen.version());
        }
    }
}

void SdlFrontend::set_muted(bool muted) {
    settings_.mute = muted;
    audio_.set_muted(muted);
    // The notice that stood there goes with the old title.
    title_reset_at_.reset();
    set_window_title(window_, plain_title().c_str());
}

void SdlFrontend::remember_place() {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    settings_.has_position = true;
    settings_.x = x;
    settings_.y = y;
    settings_.display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    // A place comes back with its size, which the window had from the start.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w >= 320 && h >= 200) settings_.width = w, settings_.height = h;
}

std::unique_ptr<Frontend> open_window(const Options& o, std::string* error) {
    auto f = std::make_unique<SdlFrontend>();
    std::string why;
    if (!f->open(o, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    return f;
}

}  // namespace pc::sdl
