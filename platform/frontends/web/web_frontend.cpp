// The browser tab as the game's window: the frame on the page's canvas, the
// keys the page collected, the speaker's notes as square waves through Web
// Audio, and machine time held to the page's clock. The page's side of each
// call is in site/nuppel.js (window.nuppelPage).
#include <emscripten.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/devices/palette.h"
#include "platform/frontends/options.h"
#include "platform/frontends/script.h"
#include "platform/frontends/sdl_module.h"
#include "platform/machine.h"

namespace pc {
namespace {

// clang-format off
EM_JS(int, page_present, (), {
    return typeof window !== "undefined" && window.nuppelPage ? 1 : 0;
});
EM_JS(void, page_show, (const std::uint8_t* rgba, int bytes), {
    window.nuppelPage.show(HEAPU8.subarray(rgba, rgba + bytes));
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
EM_JS(double, page_now_ms, (), {
    return performance.now();
});
EM_JS(void, page_saved, (), {
    window.nuppelPage.saved();
});
EM_JS(void, page_notice, (const char* text), {
    window.nuppelPage.notice(UTF8ToString(text));
});
// clang-format on

// Machine time to the page's clock, the one place where the page's pace is
// set: the game's loop yields to the browser here until the clock has caught
// up with the machine.
void pace(std::int64_t machine_us, double start_ms) {
    double due_ms = start_ms + static_cast<double>(machine_us) / 1000.0;
    double wait_ms = due_ms - page_now_ms();
    // Always give the browser a turn at each frame, so that keys and drawing
    // go on even while the game is behind.
    emscripten_sleep(wait_ms > 0 ? static_cast<unsigned>(wait_ms) : 0);
}

class WebFrontend : public Frontend {
  public:
    WebFrontend() : epoch_(static_cast<double>(std::time(nullptr))), start_ms_(page_now_ms()) {}

    void tick(Machine& m) override {
        const auto& pal = palette_rgb();
        const std::uint8_t* px = m.screen.data();
        for (int i = 0; i < Screen::W * Screen::H; ++i) {
            const Rgb& c = pal[px[i]];
            rgba_[i * 4] = c.r;
            rgba_[i * 4 + 1] = c.g;
            rgba_[i * 4 + 2] = c.b;
            rgba_[i * 4 + 3] = 255;
        }
        page_show(rgba_.data(), static_cast<int>(rgba_.size()));
        char name[32];
        while (page_next_key(name, sizeof name) != 0) {
            std::vector<ScriptStep> steps;
            std::string why;
            if (parse_script(std::string("key ") + name + "\n", &steps, &why) &&
                steps.size() == 1) {
                m.keyboard.push(steps[0].key);
            }
        }
        pace(m.now_us(), start_ms_);
    }
    void tone(const Tone& t) override {
        page_tone(static_cast<double>(t.start_us) / 1e6 + start_ms_ / 1000.0, t.freq_hz,
                  static_cast<double>(t.duration_us) / 1e6);
    }
    double start_epoch_seconds() const override { return epoch_; }
    // The bar under the canvas holds it; stderr (the console) has it too.
    bool notice(const std::string& text) override {
        page_notice(text.c_str());
        return false;
    }
    void close() override { page_saved(); }

  private:
    double epoch_;
    double start_ms_;
    std::vector<std::uint8_t> rgba_ = std::vector<std::uint8_t>(Screen::W * Screen::H * 4);
};

}  // namespace

std::unique_ptr<Frontend> make_sdl_frontend(const Options&, std::string* error) {
    if (page_present() == 0) {
        *error = "no page to draw on (the browser frontend runs in the game's web page)";
        return nullptr;
    }
    return std::make_unique<WebFrontend>();
}

std::unique_ptr<SoundOut> open_sdl_sound(std::string* error) {
    *error = "no sound card outside the page";
    return nullptr;
}

}  // namespace pc
