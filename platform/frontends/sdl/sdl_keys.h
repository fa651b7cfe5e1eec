// What SDL's key and text events mean as keys of the PC keyboard, and the
// few keys that steer the window instead of reaching the game. Characters
// come from text input, so the player's keyboard layout and shift decide
// them; keys without a character (Enter, ESC, arrows) come from key events.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/devices/keyboard.h"

namespace pc::sdl {

enum class WindowAction { none, toggle_fullscreen, screenshot, toggle_square_pixels, toggle_mute };

struct KeyDown {
    WindowAction action = WindowAction::none;
    std::optional<KeyPress> key;  // what the BIOS buffer receives, if anything
};

// A key went down (or repeated). Printable characters give nothing here:
// they arrive as text.
KeyDown translate_key_down(SDL_Keycode sym, Uint16 mod);

// Typed text: the printable ASCII characters; anything else (umlauts, the
// euro sign) has no place on the game's keyboard and is dropped.
std::vector<KeyPress> translate_text(std::string_view utf8);

}  // namespace pc::sdl
