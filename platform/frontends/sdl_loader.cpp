// make_sdl_frontend and open_sdl_sound: the window and the sound card from
// the module beside the program (or in the game's libexec folder once
// installed), loaded at the first call.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "platform/frontends/options.h"
#include "platform/frontends/sdl_module.h"

#ifndef NUPPEL_LIBEXEC_FROM_BIN
#define NUPPEL_LIBEXEC_FROM_BIN "../libexec/nuppel"
#endif

namespace pc {

#ifdef NUPPEL_HAVE_SDL

// Linked in, these are the window and the sound card themselves; in the
// programs they are not, and the module is loaded instead.
namespace sdl {
std::unique_ptr<Frontend> open_window(const Options& o, std::string* error) __attribute__((weak));
std::unique_ptr<SoundOut> open_sound(std::string* error) __attribute__((weak));
bool show_message(const char* title, const char* text) __attribute__((weak));
}  // namespace sdl

namespace {

std::string own_directory() {
    std::vector<char> buf(PATH_MAX + 1, '\0');
    ssize_t n = readlink("/proc/self/exe", buf.data(), PATH_MAX);
    if (n <= 0) return {};
    return std::filesystem::path(std::string(buf.data(), static_cast<std::size_t>(n)))
        .parent_path()
        .string();
}

// The module's table; nullptr and the reason when it cannot be loaded. Only
// the program's own folders are searched, never the library path, so no
// other file of that name is ever taken for the window.
const SdlModule* load_module(std::string* error) {
    static const SdlModule* loaded = nullptr;
    static std::string why;
    if (loaded != nullptr || !why.empty()) {
        *error = why;
        return loaded;
    }
    std::string dir = own_directory();
    std::string looked_for;
    for (const char* folder : {".", NUPPEL_LIBEXEC_FROM_BIN}) {
        if (dir.empty()) break;
        std::string path =
            (std::filesystem::path(dir) / folder / SDL_MODULE_FILE).lexically_normal().string();
        if (access(path.c_str(), R_OK) != 0) {
            looked_for += (looked_for.empty() ? "" : ", ") + path;
            continue;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* e = dlerror();
            why = "sdl: " + path + " lässt sich nicht laden (" + (e != nullptr ? e : "?") + ")";
            *error = why;
            return nullptr;
        }
        loaded = static_cast<const SdlModule*>(dlsym(handle, SDL_MODULE_TABLE));
        if (loaded == nullptr) why = "sdl: " + path + " enthält kein Fenster";
        *error = why;
        return loaded;
    }
    why = "sdl: kein Fenstermodul (" +
          (looked_for.empty() ? std::string("kein eigener Ordner") : looked_for + " fehlt") + ")";
    *error = why;
    return nullptr;
}

}  // namespace

std::unique_ptr<Frontend> make_sdl_frontend(const Options& o, std::string* error) {
    if (sdl::open_window != nullptr) return sdl::open_window(o, error);
    const SdlModule* module = load_module(error);
    if (module == nullptr) return nullptr;
    return module->open_window(o, error);
}

std::unique_ptr<SoundOut> open_sdl_sound(std::string* error) {
    if (sdl::open_sound != nullptr) return sdl::open_sound(error);
    const SdlModule* module = load_module(error);
    if (module == nullptr) return nullptr;
    return module->open_sound(error);
}

bool show_sdl_message(const std::string& title, const std::string& text) {
    if (sdl::show_message != nullptr) return sdl::show_message(title.c_str(), text.c_str());
    std::string error;
    const SdlModule* module = load_module(&error);
    if (module == nullptr) return false;
    return module->show_message(title.c_str(), text.c_str());
}

#else

std::unique_ptr<Frontend> make_sdl_frontend(const Options&, std::string* error) {
    *error = "dieser Bau hat kein Fenster (ohne SDL2 gebaut)";
    return nullptr;
}

std::unique_ptr<SoundOut> open_sdl_sound(std::string* error) {
    *error = "dieser Bau hat keinen Ton (ohne SDL2 gebaut)";
    return nullptr;
}

bool show_sdl_message(const std::string&, const std::string&) {
    return false;
}

#endif

}  // namespace pc
