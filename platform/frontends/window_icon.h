// The picture a window shows in its title bar and the task list. The
// program that has one (nuppel, whose build draws its chick) sets it before
// main runs; without it the window keeps the desktop's default.
#pragma once

#include <cstdint>

namespace pc {

struct WindowIcon {
    int width = 0;
    int height = 0;
    const std::uint8_t* rgba = nullptr;  // width * height pixels, R G B A bytes, rows top down
};

inline const WindowIcon* window_icon = nullptr;

}  // namespace pc
