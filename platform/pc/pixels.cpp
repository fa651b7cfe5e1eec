// The mode set and the clear that blank the frame, and the primitives that
// touch single pixels or whole rectangles of them.
#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/raster.h"

using pc::raster::on_screen;
using pc::raster::to_pixel;

namespace {

// A rectangle given by two corners in any order, held to the screen; empty
// when it lies wholly outside.
struct Rect {
    std::int64_t x1, y1, x2, y2;
    bool empty() const { return x1 > x2 || y1 > y2; }
    std::int64_t width() const { return x2 - x1 + 1; }
    std::int64_t height() const { return y2 - y1 + 1; }
};

Rect clipped_rect(double ax, double ay, double bx, double by) {
    std::int64_t x1 = to_pixel(ax), y1 = to_pixel(ay), x2 = to_pixel(bx), y2 = to_pixel(by);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return {std::max<std::int64_t>(x1, 0), std::max<std::int64_t>(y1, 0),
            std::min<std::int64_t>(x2, pc::Screen::W - 1),
            std::min<std::int64_t>(y2, pc::Screen::H - 1)};
}

void blank_frame() {
    pc::Machine& m = pc::machine();
    std::memset(m.screen.data(), 0, pc::Screen::BYTES);
    m.charge_drawing(pc::Screen::BYTES);
}

}  // namespace

void set_graphics_mode() {
    pc::machine().text.reset();
    blank_frame();
}

void clear_screen() {
    pc::machine().text.home();
    blank_frame();
}

// Single pixels come by the thousand in some scenes and never from the
// panel: not remembered, only counted as a change when they make one.
void pset(double x, double y, int c) {
    pc::Machine& m = pc::machine();
    std::int64_t px = to_pixel(x), py = to_pixel(y);
    bool hit = on_screen(px, py);
    if (hit) {
        std::uint8_t* at = m.screen.unmarked() + py * pc::Screen::W + px;
        const std::uint8_t colour = pc::raster::colour_byte(c);
        if (*at != colour) {
            *at = colour;
            m.screen.changed();
        }
    }
    m.charge_drawing(hit ? 1 : 0);
}

int point(double x, double y) {
    pc::Machine& m = pc::machine();
    std::int64_t px = to_pixel(x), py = to_pixel(y);
    bool hit = on_screen(px, py);
    m.charge_drawing(hit ? 1 : 0);
    return hit ? m.screen.pixels()[py * pc::Screen::W + px] : -1;
}

void fill_box(double x1, double y1, double x2, double y2, int c) {
    pc::Machine& m = pc::machine();
    Rect r = clipped_rect(x1, y1, x2, y2);
    if (r.empty()) {
        m.charge_drawing(0);
        return;
    }
    std::uint8_t* px = m.screen.data();
    for (std::int64_t y = r.y1; y <= r.y2; ++y) {
        std::memset(px + y * pc::Screen::W + r.x1, pc::raster::colour_byte(c),
                    static_cast<std::size_t>(r.width()));
    }
    m.charge_drawing(r.width() * r.height());
}

// Only the part of the rectangle that is on the screen is captured, so a
// sprite never holds pixels that were never there.
Sprite get_sprite(double x1, double y1, double x2, double y2) {
    pc::Machine& m = pc::machine();
    Rect r = clipped_rect(x1, y1, x2, y2);
    Sprite s;
    if (!r.empty()) {
        s.width = static_cast<int>(r.width());
        s.height = static_cast<int>(r.height());
        s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
        const std::uint8_t* px = m.screen.pixels();
        for (int row = 0; row < s.height; ++row) {
            std::memcpy(s.pixels.data() + static_cast<std::size_t>(row) * s.width,
                        px + (r.y1 + row) * pc::Screen::W + r.x1, s.width);
        }
    }
    m.charge_drawing(static_cast<std::int64_t>(s.pixels.size()));
    return s;
}

void put_sprite(double x, double y, const Sprite& sprite) {
    pc::Machine& m = pc::machine();
    std::int64_t left = to_pixel(x), top = to_pixel(y);
    std::int64_t w = std::max(sprite.width, 0), h = std::max(sprite.height, 0);
    // A sprite whose pixels do not match its size is drawn no further than
    // its pixels reach.
    if (w > 0) h = std::min<std::int64_t>(h, static_cast<std::int64_t>(sprite.pixels.size()) / w);
    std::int64_t x1 = std::max<std::int64_t>(left, 0);
    std::int64_t x2 = std::min<std::int64_t>(left + w - 1, pc::Screen::W - 1);
    std::int64_t y1 = std::max<std::int64_t>(top, 0);
    std::int64_t y2 = std::min<std::int64_t>(top + h - 1, pc::Screen::H - 1);
    std::int64_t touched = 0;
    if (x1 <= x2 && y1 <= y2) {
        std::uint8_t* px = m.screen.data();
        for (std::int64_t yy = y1; yy <= y2; ++yy) {
            std::memcpy(px + yy * pc::Screen::W + x1,
                        sprite.pixels.data() + (yy - top) * w + (x1 - left),
                        static_cast<std::size_t>(x2 - x1 + 1));
        }
        touched = (x2 - x1 + 1) * (y2 - y1 + 1);
    }
    m.charge_drawing(touched);
}
