/*
 * Turns SDL key and text events into key presses for the game or actions for the window. A key
 * press takes one of two paths: translate_key_down answers at once for keys without a printable
 * character, and translate_text handles the characters that arrive as text. The two must not both
 * answer for the same key, or the game would receive it twice.
 */
#include "platform/frontends/sdl/sdl_keys.h"

#include <array>

namespace pc::sdl {

namespace {

struct Extended {
    SDL_Keycode sym;
    std::uint8_t scan;
};

// The BIOS scan codes of the keys that have no character.
constexpr std::array<Extended, 18> EXTENDED = {{
    {SDLK_UP, SCAN_UP},
    {SDLK_DOWN, SCAN_DOWN},
    {SDLK_LEFT, SCAN_LEFT},
    {SDLK_RIGHT, SCAN_RIGHT},
    {SDLK_HOME, 0x47},
    {SDLK_END, 0x4F},
    {SDLK_PAGEUP, 0x49},
    {SDLK_PAGEDOWN, 0x51},
    {SDLK_INSERT, 0x52},
    {SDLK_DELETE, 0x53},
    {SDLK_F1, 0x3B},
    {SDLK_F2, 0x3C},
    {SDLK_F3, 0x3D},
    {SDLK_F4, 0x3E},
    {SDLK_F5, 0x3F},
    {SDLK_F6, 0x40},
    {SDLK_F7, 0x41},
    {SDLK_F8, 0x42},
}};

// The keypad without Num Lock is the cursor block.
constexpr std::array<Extended, 10> KEYPAD = {{
    {SDLK_KP_8, SCAN_UP},
    {SDLK_KP_2, SCAN_DOWN},
    {SDLK_KP_4, SCAN_LEFT},
    {SDLK_KP_6, SCAN_RIGHT},
    {SDLK_KP_7, 0x47},
    {SDLK_KP_1, 0x4F},
    {SDLK_KP_9, 0x49},
    {SDLK_KP_3, 0x51},
    {SDLK_KP_0, 0x52},
    {SDLK_KP_PERIOD, 0x53},
}};

KeyDown character(char c) {
    return KeyDown{WindowAction::none, KeyPress{c, 0}};
}
// Character 0 marks a key that has only a scan code, the reverse of character(), which leaves the
// scan code 0.
KeyDown extended(std::uint8_t scan) {
    return KeyDown{WindowAction::none, KeyPress{0, scan}};
}
KeyDown action(WindowAction a) {
    return KeyDown{a, std::nullopt};
}

}  // namespace

KeyDown translate_key_down(SDL_Keycode sym, Uint16 mod) {
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return alt ? action(WindowAction::toggle_fullscreen) : character('\r');
        case SDLK_F11:
            return action(WindowAction::toggle_fullscreen);
        case SDLK_F12:
            return action(WindowAction::screenshot);
        case SDLK_F9:
            return action(WindowAction::toggle_square_pixels);
        case SDLK_F10:
            return action(WindowAction::toggle_mute);
        case SDLK_ESCAPE:
            return character('\x1b');
        case SDLK_BACKSPACE:
            return character('\b');
        case SDLK_TAB:
            return character('\t');
        default:
            break;
    }
    for (const Extended& e : EXTENDED) {
        if (e.sym == sym) return extended(e.scan);
    }
    // With Num Lock on, the keypad's digits come as text, so they must fall through here without a
    // key.
    if ((mod & KMOD_NUM) == 0) {
        for (const Extended& e : KEYPAD) {
            if (e.sym == sym) return extended(e.scan);
        }
    }
    // Ctrl with a letter types a control character, as on the PC; no text
    // event comes for it.
    if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
        // The letters' key codes are consecutive, so Ctrl+C gives 99 - 97 + 1 = 3.
        return character(static_cast<char>(sym - SDLK_a + 1));
    }
    // Neither action nor key: the caller does nothing and leaves the character to the text event.
    return {};
}

std::vector<KeyPress> translate_text(std::string_view utf8) {
    std::vector<KeyPress> keys;
    for (char c : utf8) {
        auto b = static_cast<unsigned char>(c);
        // Every byte of a multi-byte UTF-8 character is 0x80 or above, so an umlaut loses both its
        // bytes and leaves no stray key behind.
        if (b >= 0x20 && b < 0x7F) keys.push_back(KeyPress{c, 0});
    }
    return keys;
}

}  // namespace pc::sdl
