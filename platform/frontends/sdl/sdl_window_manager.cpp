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

}  // namespace

bool has_window_manager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return true;
    if (info.subsystem != SDL_SYSWM_X11) return true;
    return x11_has_window_manager(info.info.x11.display, info.info.x11.window);
}

#else

bool has_window_manager(SDL_Window*) {
    return true;
}

#endif

}  // namespace pc::sdl
