// make_sdl_frontend: the window from the module beside the program (or in
// the game's libexec folder once installed), loaded at the first call.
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

// Linked in, this is the window itself; in the programs it is not, and the
// module is loaded instead.
namespace sdl {
std::unique_ptr<Frontend> open_window(const Options& o, std::string* error) __attribute__((weak));
}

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
            why = "sdl: cannot load " + path + " (" + (e != nullptr ? e : "?") + ")";
            *error = why;
            return nullptr;
        }
        loaded = static_cast<const SdlModule*>(dlsym(handle, SDL_MODULE_TABLE));
        if (loaded == nullptr) why = "sdl: " + path + " holds no window";
        *error = why;
        return loaded;
    }
    why = "sdl: no window module (" +
          (looked_for.empty() ? std::string("no own folder") : looked_for) + " missing)";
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

#else

std::unique_ptr<Frontend> make_sdl_frontend(const Options&, std::string* error) {
    *error = "this build has no window (built without SDL2)";
    return nullptr;
}

#endif

}  // namespace pc
