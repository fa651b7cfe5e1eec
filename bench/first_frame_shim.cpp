// Put in front of SDL with LD_PRELOAD by first_frame.sh: notes the moment
// the window has first been handed a picture, by whichever way it presents
// (a renderer, or its own surface), and writes it, in seconds since the
// epoch, to the file named by NUPPEL_BENCH_FIRST_FRAME. Everything else
// goes on to SDL untouched.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void note_first_frame() {
    static bool noted = false;
    if (noted) return;
    noted = true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = std::getenv("NUPPEL_BENCH_FIRST_FRAME");
    if (path == nullptr) return;
    char line[64];
    int n = std::snprintf(line, sizeof line, "%lld.%06ld\n", static_cast<long long>(now.tv_sec),
                          now.tv_nsec / 1000);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    (void)!write(fd, line, static_cast<std::size_t>(n));
    close(fd);
}

// SDL's own function. The game loads SDL with its window module, out of
// sight of RTLD_NEXT, so SDL is then looked up among the loaded libraries.
template <class F>
F real(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (f == nullptr) {
        if (void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD)) f = dlsym(sdl, name);
    }
    return reinterpret_cast<F>(f);
}

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto next = real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    next(renderer);
    note_first_frame();
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto next = real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    int status = next(window);
    note_first_frame();
    return status;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static auto next =
        real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    int status = next(window, rects, count);
    note_first_frame();
    return status;
}
}
