// The window lives in a module of its own, nuppel-sdl.so, loaded only when
// a window is wanted: SDL and the libraries it brings along (X11, Wayland,
// sound servers, sound file decoders) take some 3.5 MB of memory that a
// scripted run or a game in the terminal never needs.
#pragma once

#include <memory>
#include <string>

#include "platform/frontends/options.h"

namespace pc {

// What the module offers, in one table under one name.
struct SdlModule {
    std::unique_ptr<Frontend> (*open_window)(const Options& o, std::string* error);
};

inline constexpr const char* SDL_MODULE_FILE = "nuppel-sdl.so";
inline constexpr const char* SDL_MODULE_TABLE = "nuppel_sdl_module";

namespace sdl {
// The window itself: in the module, or linked into a program directly (the
// tests), which make_sdl_frontend then calls without loading anything.
std::unique_ptr<Frontend> open_window(const Options& o, std::string* error);
}  // namespace sdl

}  // namespace pc
