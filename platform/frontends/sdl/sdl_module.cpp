// The module's one exported name, the table of what it offers, and the
// sound card for frontends without a window.
#include "platform/frontends/sdl_module.h"

#include <SDL.h>

#include "platform/frontends/sdl/sdl_audio.h"

namespace pc {

namespace {

class CardSound : public SoundOut {
  public:
    bool open(std::string* why) {
        // The program handles its own stop signals (the pet must be saved).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        return audio_.open(why);
    }
    void play(const Tone& t, std::int64_t now_us, std::int64_t due_ns) override {
        audio_.play(t, now_us, due_ns);
    }
    bool sounding(std::int64_t now_us) const override { return audio_.sounding(now_us); }
    void rest(std::int64_t now_us) override { audio_.rest(now_us); }
    void set_muted(bool muted) override { audio_.set_muted(muted); }
    void close(int drain_ms) override {
        if (!audio_.is_open()) return;
        audio_.drain(drain_ms);
        audio_.close();
        SDL_Quit();
    }
    ~CardSound() override { close(0); }

  private:
    sdl::AudioOut audio_;
};

}  // namespace

std::unique_ptr<SoundOut> sdl::open_sound(std::string* error) {
    auto s = std::make_unique<CardSound>();
    if (!s->open(error)) return nullptr;
    return s;
}

}  // namespace pc

extern "C" {
extern const pc::SdlModule nuppel_sdl_module;
const pc::SdlModule nuppel_sdl_module = {pc::sdl::open_window, pc::sdl::open_sound,
                                         pc::sdl::show_message};
}
