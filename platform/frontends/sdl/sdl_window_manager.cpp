#include "platform/frontends/sdl/sdl_window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace pc::sdl {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(NUPPEL_HAVE_X11)

namespace {

// A window manager of today announces itself on the root window
// (_NET_SUPPORTING_WM_CHECK); an older one owns the selection WM_Sn.
bool x11_has_window_manager(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return true;
    int screen = XScreenNumberOfScreen(attributes.screen);
    Window root = RootWindow(display, screen);
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool announced = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    if (announced) return true;
    char name[32];
    SDL_snprintf(name, sizeof name, "WM_S%d", screen);
    return XGetSelectionOwner(display, XInternAtom(display, name, False)) != 0;
}

bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool has_window_manager(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return true;
    return x11_has_window_manager(info.info.x11.display, info.info.x11.window);
}

void set_window_title(SDL_Window* window, const char* utf8) {
    SDL_SetWindowTitle(window, utf8);
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return;
    Display* display = info.info.x11.display;
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8),
                    static_cast<int>(SDL_strlen(utf8)));
    XFlush(display);
}

#else

bool has_window_manager(SDL_Window*) {
    return true;
}

void set_window_title(SDL_Window* window, const char* utf8) {
    SDL_SetWindowTitle(window, utf8);
}

#endif

}  // namespace pc::sdl
