// The browser tab as the game's window: the frame on the page's canvas, the
// keys the page collected, the speaker's notes as square waves through Web
// Audio, and machine time held to the page's clock. The page's side of each
// call is in site/nuppel.js (window.nuppelPage).
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/cp437.h"
#include "platform/devices/files.h"
#include "platform/devices/palette.h"
#include "platform/frontends/frame_rows.h"
#include "platform/frontends/options.h"
#include "platform/frontends/pacing.h"
#include "platform/frontends/script.h"
#include "platform/frontends/sdl_module.h"
#include "platform/frontends/window_settings.h"
#include "platform/machine.h"

namespace pc {
namespace {

// clang-format off
EM_JS(int, page_present, (), {
    return typeof window !== "undefined" && window.nuppelPage ? 1 : 0;
});
// Rows `top` to `top + rows` of the picture at `rgba` (the whole frame, RGBA)
// have changed; the page reads them where they are.
EM_JS(void, page_show, (const std::uint8_t* rgba, int top, int rows), {
    window.nuppelPage.show(HEAPU8.buffer, rgba, top, rows);
});
// The machine's time as it stands on the wall now, which the page keeps
// beside its own clock for those who compare the two.
EM_JS(void, page_time, (double machine_ms), {
    window.nuppelPage.time(machine_ms);
});
// A turn for the browser of at most `ms`: 1 when a key, a click or the
// mute button ended it early.
EM_ASYNC_JS(int, page_wait, (double ms), {
    return await window.nuppelPage.wait(ms);
});
// Nothing has sounded for a while: the page lets go of its audio, which
// the next note takes up again.
EM_JS(void, page_rest, (), {
    window.nuppelPage.rest();
});
// The word the page sets whenever a key or a press of the mute button
// comes, so that a frame with nothing waiting asks the page nothing.
// A null flag lets go of the last one.
EM_JS(void, page_inbox, (std::int32_t* flag), {
    window.nuppelPage.inbox(flag ? () => { HEAP32[flag >> 2] = 1; } : () => {});
});
// The next key the page collected as its script name ("ESC", "a"), written
// into buf; 0 when none is waiting.
EM_JS(int, page_next_key, (char* buf, int size), {
    const name = window.nuppelPage.nextKey();
    if (!name) return 0;
    stringToUTF8(name, buf, size);
    return 1;
});
EM_JS(void, page_tone, (double start_s, double freq_hz, double duration_s), {
    window.nuppelPage.tone(start_s, freq_hz, duration_s);
});
// The page as text for the browser's print dialog; 0 when the browser
// has none.
EM_JS(int, page_print, (const char* text), {
    return window.nuppelPage.print(UTF8ToString(text)) ? 1 : 0;
});
// A file of the game directory offered to the player as a download.
EM_JS(void, page_offer, (const char* name), {
    window.nuppelPage.offer(UTF8ToString(name));
});
EM_JS(void, page_saved, (), {
    window.nuppelPage.saved();
});
EM_JS(void, page_notice, (const char* text), {
    window.nuppelPage.notice(UTF8ToString(text));
});
// How often the player asked for the sound to go off or on again (F10, the
// page's button) since the last call.
EM_JS(int, page_mute_presses, (), {
    return window.nuppelPage.mutePresses();
});
EM_JS(void, page_show_mute, (int muted), {
    window.nuppelPage.showMute(muted !== 0);
});
// clang-format on

// The page's clock, performance.now(), as the wall clock the window and the
// terminal pace by; waiting is a turn for the browser (the game's loop
// yields here, ASYNCIFY), so keys and drawing go on meanwhile.
class PageClock : public WallClock {
  public:
    Steady::time_point now() const override {
        return Steady::time_point{} +
               std::chrono::microseconds(std::llround(emscripten_get_now() * 1000.0));
    }
    double epoch_seconds() const override {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    void sleep_until(Steady::time_point t) const override {
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now()).count();
        page_wait(ms > 0 ? static_cast<double>(ms) : 0.0);
    }
};

class WebFrontend : public Frontend, private FrameScreen {
  public:
    // Sound off as the game directory's fenster.txt keeps it, as in the
    // window, or as asked for.
    explicit WebFrontend(const Options& o) : pace_(machine().now_us(), clock_) {
        muted_ = o.mute || read_window_settings(game_directory()).mute;
        page_show_mute(muted_ ? 1 : 0);
        page_inbox(&inbox_);
    }
    ~WebFrontend() override { page_inbox(nullptr); }
    WebFrontend(const WebFrontend&) = delete;
    WebFrontend& operator=(const WebFrontend&) = delete;

    void tick(Machine& m) override {
        const bool show = keep_pace(m);
        take_keys(m);
        if (show) present(m.screen.pixels(), m.screen.version());
        rest(m.now_us());
    }
    void tone(const Tone& t) override {
        // On the page's clock as the pace places machine time.
        std::int64_t now_us = machine().now_us();
        double start_ms = static_cast<double>(pace_.wall_ns_at(now_us)) / 1e6 +
                          static_cast<double>(t.start_us - now_us) / 1000.0;
        page_tone(start_ms / 1000.0, t.freq_hz, static_cast<double>(t.duration_us) / 1e6);
        if (t.freq_hz > 0 && t.duration_us > 0) {
            silence_.note(t.start_us + t.duration_us);
            resting_ = false;
        }
    }
    double start_epoch_seconds() const override { return pace_.start_epoch_seconds(); }
    // The browser's print dialog is the printer: the page in a monospace
    // font, the heart and the blocks as the printer's characters.
    std::optional<bool> print_page(const std::string& page, std::string* why) override {
        if (page_print(cp437_page_to_text(page).c_str()) != 0) return true;
        *why = "der Browser druckt nicht";
        return false;
    }
    // The keepsake stays in the game directory and comes to the player too,
    // as the picture of F12 does.
    void keepsake_saved(const std::string& name) override { page_offer(name.c_str()); }
    // The bar under the canvas holds it; stderr (the console) has it too.
    bool notice(const std::string& text) override {
        page_notice(text.c_str());
        return false;
    }
    void close() override { page_saved(); }

  private:
    // Waits until the frame at hand is due, as the window does; false when
    // it is held to be looked at again a frame later, and is not to be
    // shown now.
    bool keep_pace(Machine& m) {
        return keep_frame_pace(pace_, held_frame_, *this, m.screen.pixels(), m.screen.version(),
                               m.now_us());
    }
    const std::uint8_t* shown() const override { return last_.data(); }
    bool redraw() const override { return !shown_; }
    std::uint64_t shown_version() const override { return last_version_; }
    void shown_is(std::uint64_t version) override { last_version_ = version; }
    void show(const std::uint8_t* frame, std::uint64_t version) override {
        present(frame, version);
    }
    void wait_for(Pace::Steady::time_point until, std::int64_t machine_us) override {
        wait_until(until, machine_us);
    }
    bool busy() const override { return false; }

    // One turn for the browser until `until`, ended early by a key or a
    // click. While machine time runs on ahead, or catches up, the loop
    // still gives the browser a turn once a frame of the wall's, so that
    // the page keeps drawing and taking keys.
    void wait_until(Pace::Steady::time_point until, std::int64_t machine_us) {
        auto now = clock_.now();
        if (until <= now && now - last_turn_ < TURN_EVERY) return;
        bool woken = false;
        do {
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
            woken = page_wait(ms > 0 ? static_cast<double>(ms) : 0.0) != 0;
            now = clock_.now();
        } while (now < until && !woken);
        last_turn_ = now;
        // The moment this machine time is on the wall, for the page to
        // compare the two clocks; not one woken early, nor one run ahead.
        if (now >= until) page_time(static_cast<double>(machine_us) / 1000.0);
    }

    void take_keys(Machine& m) {
        if (inbox_ == 0) return;
        inbox_ = 0;
        char name[32];
        while (page_next_key(name, sizeof name) != 0) {
            std::vector<ScriptStep> steps;
            std::string why;
            if (parse_script(std::string("key ") + name + "\n", &steps, &why) &&
                steps.size() == 1) {
                pace_.key_typed(m.now_us());
                m.keyboard.push(steps[0].key);
            }
        }
        if (page_mute_presses() % 2 == 1) toggle_mute();
    }

    // The canvas gets a picture only when something on it changed, and only
    // the rows that did: the care loop mostly waits, and so does the tab,
    // and the browser composites only what it was given anew. `version`
    // names the picture (see Screen::version): one shown is not looked at
    // again.
    void present(const std::uint8_t* px, std::uint64_t version) {
        constexpr std::size_t ROW = Screen::W;
        int top = 0;
        int end = Screen::H;
        if (shown_) {
            if (version == last_version_) return;
            last_version_ = version;
            const RowSpan span = changed_rows(px, last_.data());
            if (span.empty()) return;
            top = span.first;
            end = span.last + 1;
        }
        last_version_ = version;
        shown_ = true;
        const std::size_t from = top * ROW;
        const std::size_t to = end * ROW;
        std::memcpy(last_.data() + from, px + from, to - from);
        const auto& pal = palette_rgb();
        for (std::size_t i = from; i < to; ++i) {
            const Rgb& c = pal[px[i]];
            rgba_[i * 4] = c.r;
            rgba_[i * 4 + 1] = c.g;
            rgba_[i * 4 + 2] = c.b;
            rgba_[i * 4 + 3] = 255;
        }
        page_show(rgba_.data(), top, end - top);
    }

    // A little beyond the last note's end in machine time, as the window
    // counts it: the page may still be playing it.
    bool sounding(std::int64_t now_us) const override {
        return !muted_ && silence_.sounding(now_us);
    }
    // The page's audio is let go after the window's while of silence, as
    // the window lets go of the sound card; the next note takes it up.
    void rest(std::int64_t now_us) {
        if (resting_ || !silence_.long_by(now_us)) return;
        page_rest();
        resting_ = true;
    }

    // Kept for the next visit as the window keeps it, in the game
    // directory, which goes to IndexedDB at once.
    void toggle_mute() {
        muted_ = !muted_;
        page_show_mute(muted_ ? 1 : 0);
        WindowSettings s = read_window_settings(game_directory());
        s.mute = muted_;
        if (write_window_settings(game_directory(), s)) page_saved();
    }

    static constexpr auto TURN_EVERY = std::chrono::microseconds(1'000'000 / 70);

    PageClock clock_;
    Pace pace_;
    WallClock::Steady::time_point last_turn_ = clock_.now();
    HeldFrame held_frame_{Screen::BYTES};
    Silence silence_;
    bool resting_ = false;
    bool shown_ = false;
    bool muted_ = false;
    // Set by the page (page_inbox) when take_keys has something to take;
    // at first too, for what came before the frontend.
    std::int32_t inbox_ = 1;
    std::vector<std::uint8_t> last_ = std::vector<std::uint8_t>(Screen::W * Screen::H);
    std::uint64_t last_version_ = 0;  // the version of last_; 0 is none
    std::vector<std::uint8_t> rgba_ = std::vector<std::uint8_t>(Screen::W * Screen::H * 4);
};

}  // namespace

std::unique_ptr<Frontend> make_sdl_frontend(const Options& o, std::string* error) {
    if (page_present() == 0) {
        *error = "das Spiel im Browser läuft nur in seiner Webseite";
        return nullptr;
    }
    return std::make_unique<WebFrontend>(o);
}

std::unique_ptr<SoundOut> open_sdl_sound(std::string* error) {
    *error = "kein Ton außerhalb der Seite";
    return nullptr;
}

}  // namespace pc
