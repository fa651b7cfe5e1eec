// Whether a window manager looks after the window. On a bare X server (a
// kiosk, a virtual display) nobody carries out a request for full screen:
// SDL would draw a full-screen picture into a window that stayed as it was,
// so the window has to cover the screen itself.
#pragma once

struct SDL_Window;

namespace pc::sdl {

// false only where it is sure there is none (X11 without a window manager).
bool has_window_manager(SDL_Window* window);

}  // namespace pc::sdl
