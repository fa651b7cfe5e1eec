// What the window remembers between runs: its place and size, full screen,
// square pixels, sound off and where F12 keeps its pictures. A plain
// key=value file in the game directory, shared by the terminal for the
// sound; one that cannot be read sensibly is ignored and the defaults stand.
#pragma once

#include <string>
#include <string_view>

namespace pc {

inline constexpr const char* SETTINGS_FILE = "fenster.txt";

struct WindowSettings {
    int width = 0;  // 0: not chosen yet
    int height = 0;
    bool fullscreen = false;
    bool square_pixels = false;
    bool mute = false;
    // Where the window stood, its top left corner on the desktop, and the
    // number of the display it was on; only with has_position.
    bool has_position = false;
    int x = 0, y = 0;
    int display = 0;
    // The folder F12 writes into; empty for the desktop's pictures folder.
    std::string pictures;
    bool operator==(const WindowSettings&) const = default;
};

WindowSettings parse_window_settings(std::string_view text);
std::string format_window_settings(const WindowSettings& s);

// fenster.txt in the game directory `dir`, read, or the defaults.
WindowSettings read_window_settings(const std::string& dir);
// Written whole in place of the old; false when it could not be.
bool write_window_settings(const std::string& dir, const WindowSettings& s);

}  // namespace pc
