// Whether a window manager looks after the window. On a bare X server (a
// kiosk, a virtual display) nobody carries out a request for full screen:
// SDL would draw a full-screen picture into a window that stayed as it was,
// so the window has to cover the screen itself.
#pragma once

struct SDL_Window;

namespace pc::sdl {

// false only where it is sure there is none (X11 without a window manager).
bool has_window_manager(SDL_Window* window);

// SDL_SetWindowTitle, and on X11 the UTF-8 title that window managers show
// written directly: SDL leaves it out for any text beyond ASCII unless the
// program runs under a UTF-8 locale, and this one keeps the C locale.
void set_window_title(SDL_Window* window, const char* utf8);

}  // namespace pc::sdl
