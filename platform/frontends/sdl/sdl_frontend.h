// The window frontend's one class, shared by the files that each do one of
// its jobs: sdl_frontend.cpp opens, paces and closes it, sdl_renderer.cpp
// makes the window and picks how to draw into it, sdl_events.cpp takes the
// player's keys and the window's events, sdl_present.cpp shows a frame,
// sdl_fullscreen.cpp covers the screen, sdl_notice.cpp writes notices into
// the title bar and sdl_screenshot.cpp saves pictures of the screen.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontends/options.h"
#include "platform/frontends/pacing.h"
#include "platform/frontends/sdl/sdl_audio.h"
#include "platform/frontends/sdl/sdl_keys.h"
#include "platform/frontends/sdl/sdl_layout.h"
#include "platform/frontends/sdl/sdl_scale.h"
#include "platform/frontends/sdl/sdl_settings.h"
#include "platform/machine.h"

namespace pc::sdl {

// SDL's reason for a failure, quoted as its own words: "(SDL meldet: „…“)".
inline std::string sdl_says(const std::string& reason) {
    return "(SDL meldet: „" + reason + "“)";
}

inline constexpr const char* TITLE = "Nuppelchen";
// Beside the title while the sound is off.
inline constexpr const char* MUTED_TITLE = "stumm";

class SdlFrontend : public Frontend, private FrameScreen {
  public:
    using Clock = std::chrono::steady_clock;

    explicit SdlFrontend(const WallClock& clock = system_wall_clock()) : clock_(clock) {}
    ~SdlFrontend() override { close(); }

    bool open(const Options& o, std::string* error);
    void tick(Machine& m) override;
    void tone(const Tone& t) override {
        std::int64_t now_us = machine().now_us();
        audio_.play(t, now_us, pace_ ? pace_->wall_ns_at(now_us) : 0);
    }
    double start_epoch_seconds() const override {
        return pace_ ? pace_->start_epoch_seconds() : 0.0;
    }
    // The title bar holds the report for the rest of the run; stderr, beside
    // the window, has it at once.
    bool notice(const std::string& text) override;
    void close() override;

    // How many frames went to the screen so far (for tests: an unchanged
    // frame is not shown again).
    std::int64_t frames_presented() const { return frames_presented_; }
    const AudioOut& audio() const { return audio_; }

  private:
    bool open_window(std::string* error);
    void handle(const SDL_Event& e, Machine& m);
    void act(WindowAction a, Machine& m);
    // Waits until the frame at hand is due; false when it is held to be
    // looked at again a frame later, and is not to be shown now.
    bool keep_pace(Machine& m);
    void wait_until(Pace::Steady::time_point until, Machine& m);
    // A key for the game.
    void type(const KeyPress& k);
    // The screen's side of keep_pace.
    const std::uint8_t* shown() const override { return shown_; }
    bool redraw() const override { return redraw_; }
    std::uint64_t shown_version() const override { return shown_version_; }
    void shown_is(std::uint64_t version) override { shown_version_ = version; }
    void show(const std::uint8_t* frame, std::uint64_t version) override {
        present(frame, version);
    }
    void wait_for(Pace::Steady::time_point until, std::int64_t) override {
        wait_until(until, machine());
    }
    bool sounding(std::int64_t machine_us) const override { return audio_.sounding(machine_us); }
    bool busy() const override { return title_reset_at_.has_value(); }
    void present(const std::uint8_t* frame, std::uint64_t version);
    void present_by_processor(int first_row, int last_row);
    bool make_stretch_texture(int w, int h);
    // A word for a moment, on what the player just did.
    void flash(const std::string& text);
    // The title without a word for the moment: the game's name, that it is
    // silent, and the run's standing report.
    std::string plain_title() const;
    void end_notice_when_due();
    void save_screenshot(const std::uint8_t* frame);
    // Sound off or on, kept for the next run and shown in the title.
    void set_muted(bool muted);
    // Where the window stands now, kept for the next run.
    void remember_place();
    bool fullscreen() const;
    void set_fullscreen(bool on);
    // sdl_letterbox.cpp: the notice beside the picture in full screen.
    void show_in_letterbox(const std::string& text);
    std::optional<Rect> letterbox_to_draw(const FrameLayout& l, int w, int h);
    void draw_letterbox(const FrameLayout& l, int out_w, int out_h);
    bool draw_letterbox_into(std::uint32_t* px, int pitch, int w, int h, const FrameLayout& l);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_tex_ = nullptr;    // 320x200, one texel a pixel
    SDL_Texture* stretch_tex_ = nullptr;  // the frame blown up by whole factors
    int stretch_w_ = 0, stretch_h_ = 0;
    // Without a graphics card: our own scaler into the window's surface.
    bool by_processor_ = false;
    SharpScaler scaler_;
    std::vector<std::uint32_t> canvas_;
    FrameLayout surface_layout_{};
    int surface_w_ = 0, surface_h_ = 0;
    AudioOut audio_;
    WindowSettings settings_;
    bool option_mute_ = false;

    bool redraw_ = true;
    bool closing_ = false;
    // Full screen by covering the screen with the window, where no window
    // manager would carry out SDL's request; the window's place to go back to.
    bool covering_ = false;
    SDL_Rect windowed_{};
    std::uint8_t shown_[Screen::BYTES] = {};
    // The version of the picture in shown_; 0 is none.
    std::uint64_t shown_version_ = 0;
    std::uint32_t rgb_[256] = {};
    std::uint32_t pixels_[Screen::BYTES] = {};
    std::int64_t last_frame_index_ = -1;
    // When the window's events were last read at a frame boundary.
    Pace::Steady::time_point events_read_{};
    std::optional<Clock::time_point> title_reset_at_;
    std::string standing_report_;  // the run's newest report, kept in the title
    std::string bar_text_;         // the notice in the letterbox
    bool bar_changed_ = false;     // since the window was last drawn whole
    std::string bar_drawn_text_;   // what bar_pixels_ show, in bar_rect_
    Rect bar_rect_{};
    std::vector<std::uint32_t> bar_pixels_;
    SDL_Texture* bar_tex_ = nullptr;

    bool woken_by_key_ = false;
    HeldFrame held_frame_{Screen::BYTES};
    std::int64_t frames_presented_ = 0;

    const WallClock& clock_;
    std::optional<Pace> pace_;
};

}  // namespace pc::sdl
