#include "platform/frontends/sdl/sdl_layout.h"

#include <algorithm>

namespace pc::sdl {

namespace {
constexpr int FRAME_W = 320;
constexpr int FRAME_H = 200;

int ceil_div(int a, int b) {
    return (a + b - 1) / b;
}
// a * num / den rounded to nearest, in integers so odd sizes come out the
// same on every machine.
int scaled(int a, int num, int den) {
    return (2 * a * num + den) / (2 * den);
}
}  // namespace

FrameLayout fit_frame(int window_w, int window_h, bool square_pixels) {
    const int num = square_pixels ? 8 : 4;
    const int den = square_pixels ? 5 : 3;
    window_w = std::max(window_w, 1);
    window_h = std::max(window_h, 1);
    FrameLayout l;
    if (window_w * den <= window_h * num) {
        l.dest.w = window_w;
        l.dest.h = std::max(1, scaled(window_w, den, num));
    } else {
        l.dest.h = window_h;
        l.dest.w = std::max(1, scaled(window_h, num, den));
    }
    l.dest.x = (window_w - l.dest.w) / 2;
    l.dest.y = (window_h - l.dest.h) / 2;
    l.scale_x = std::max(1, ceil_div(l.dest.w, FRAME_W));
    l.scale_y = std::max(1, ceil_div(l.dest.h, FRAME_H));
    return l;
}

Size first_window_size(int usable_w, int usable_h) {
    int k = std::clamp(std::min(usable_w / 320, usable_h / 240), 1, 3);
    return {320 * k, 240 * k};
}

Rect place_window(Rect saved, int display, const std::vector<Rect>& screens, Size min) {
    if (screens.empty()) return saved;
    const bool still_there = display >= 0 && display < static_cast<int>(screens.size());
    const Rect& on = screens[still_there ? display : 0];
    Rect r = saved;
    r.w = std::max(std::min(r.w, on.w), min.w);
    r.h = std::max(std::min(r.h, on.h), min.h);
    // A window larger than its display keeps its top left corner on it.
    r.x = std::max(std::min(r.x, on.x + on.w - r.w), on.x);
    r.y = std::max(std::min(r.y, on.y + on.h - r.h), on.y);
    return r;
}

}  // namespace pc::sdl
