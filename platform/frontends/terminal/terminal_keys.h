// What the bytes a terminal sends in raw mode mean as keys of the PC
// keyboard: characters as the BIOS would return them, arrows as extended
// keys. Kept free of the tty so it can be checked byte by byte.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/devices/keyboard.h"

namespace pc {

struct DecodedKeys {
    std::vector<KeyPress> keys;
    bool interrupt = false;    // Ctrl+C came: the player wants out
    int mute_presses = 0;      // F10, which switches the sound and never reaches the game
    std::size_t consumed = 0;  // bytes used; the rest begins an unfinished escape sequence
};

// Decodes `bytes`. An escape sequence cut off at the end is left unconsumed
// so the next read can complete it, unless `no_more_follow`: then the ESC
// stands alone (the player pressed ESC) and what followed it counts as typed.
DecodedKeys decode_terminal_keys(std::string_view bytes, bool no_more_follow);

}  // namespace pc
