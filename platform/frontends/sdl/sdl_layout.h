// Where the 320x200 frame lands in a window of any size. The picture keeps
// the 4:3 of the monitor the game was drawn for (each pixel 1.2 times taller
// than wide), or 8:5 with square pixels, centred between black bars. It is
// first blown up by whole factors, pixel for pixel, and then brought down
// once to its place with a smooth filter, which keeps edges sharp at any size
// and exact where the factors fit (1600x1200).
#pragma once

#include <vector>

namespace pc::sdl {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

struct FrameLayout {
    Rect dest;        // the picture inside the window
    int scale_x = 1;  // whole factors of the sharp intermediate picture
    int scale_y = 1;
    bool operator==(const FrameLayout&) const = default;
};

FrameLayout fit_frame(int window_w, int window_h, bool square_pixels);

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

// The window on first start: 960x720, or the largest multiple of 320x240
// that fits a smaller screen.
Size first_window_size(int usable_w, int usable_h);

// Where a window that stood at `saved` on display number `display` comes
// back among the displays of now (their usable bounds, the first the main
// one): on its own display while that is still there, else on the first;
// moved, and made smaller where it must, to lie wholly on it, but never
// smaller than `min`.
Rect place_window(Rect saved, int display, const std::vector<Rect>& screens, Size min);

}  // namespace pc::sdl
