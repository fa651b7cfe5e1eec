// The window and the sound card live in a module of their own,
// nuppel-sdl.so, loaded only when they are wanted: SDL and the libraries it
// brings along (X11, Wayland, sound servers, sound file decoders) take some
// 3.5 MB of memory that a scripted run never needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/devices/speaker.h"
#include "platform/frontends/options.h"

namespace pc {

// The speaker's tunes as square waves on the sound card, for a frontend
// without a window of its own (the terminal).
class SoundOut {
  public:
    virtual ~SoundOut() = default;
    // A tone given in machine time; now_us is the machine's clock, due_ns
    // when now_us is shown on the wall (the steady clock's nanoseconds).
    virtual void play(const Tone& t, std::int64_t now_us, std::int64_t due_ns) = 0;
    // Whether a note is still to sound at machine time now_us.
    virtual bool sounding(std::int64_t now_us) const = 0;
    // Lets go of the card while nothing has sounded for a while.
    virtual void rest(std::int64_t now_us) = 0;
    // No tone sounds while muted.
    virtual void set_muted(bool muted) = 0;
    // Lets what was scheduled sound, at most drain_ms, and lets go of the card.
    virtual void close(int drain_ms) = 0;
};

// What the module offers, in one table under one name.
struct SdlModule {
    std::unique_ptr<Frontend> (*open_window)(const Options& o, std::string* error);
    std::unique_ptr<SoundOut> (*open_sound)(std::string* error);
    // A desktop dialog with one button; false when none could be shown.
    bool (*show_message)(const char* title, const char* text);
};

inline constexpr const char* SDL_MODULE_FILE = "nuppel-sdl.so";
inline constexpr const char* SDL_MODULE_TABLE = "nuppel_sdl_module";

// The sound card from the module (or linked in); nullptr and the reason when
// there is none to be had.
std::unique_ptr<SoundOut> open_sdl_sound(std::string* error);
// A report in a desktop dialog, from the module; waits for the player's OK.
// false when there is no module or no desktop to show it on.
bool show_sdl_message(const std::string& title, const std::string& text);

namespace sdl {
// The module's own entries; linked into a program directly (the tests),
// make_sdl_frontend and open_sdl_sound call them without loading anything.
std::unique_ptr<Frontend> open_window(const Options& o, std::string* error);
std::unique_ptr<SoundOut> open_sound(std::string* error);
bool show_message(const char* title, const char* text);
}  // namespace sdl

}  // namespace pc
