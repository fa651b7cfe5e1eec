// A report in a dialog of the desktop, for a game started from its menu:
// nobody reads the stderr of a program started there.
#include <SDL.h>

#include "platform/frontends/sdl_module.h"

namespace pc {

bool sdl::show_message(const char* title, const char* text) {
    // The program handles its own stop signals (the pet must be saved).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title, text, nullptr) == 0;
}

}  // namespace pc
