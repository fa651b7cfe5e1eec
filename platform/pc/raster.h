// Helpers shared by the drawing routines: the game passes BASIC-style
// fractional coordinates, the card has whole pixels.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/devices/screen.h"
#include "platform/machine.h"
#include "platform/pc/drawing.h"

namespace pc::raster {

// Far enough out that nothing is ever drawn there, near enough that sums and
// differences of two such values never overflow.
inline constexpr std::int64_t FAR = std::int64_t{1} << 40;

// Nearest pixel, halves to even as the BASIC runtime rounded; NaN lands far
// off the screen.
inline std::int64_t to_pixel(double v) {
    // Adding and taking away 1.5 * 2^52 rounds in the current mode (to
    // nearest, halves to even) without a library call.
    constexpr double SHIFT = 6755399441055744.0;
    double r = std::fabs(v) < 0x1p51 ? (v + SHIFT) - SHIFT : v;
    if (!(r > -static_cast<double>(FAR))) return -FAR;
    if (r > static_cast<double>(FAR)) return FAR;
    return static_cast<std::int64_t>(r);
}

inline bool on_screen(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(x) < static_cast<std::uint64_t>(Screen::W) &&
           static_cast<std::uint64_t>(y) < static_cast<std::uint64_t>(Screen::H);
}

// Only the low byte reaches video memory.
inline std::uint8_t colour_byte(int c) {
    return static_cast<std::uint8_t>(c & 0xFF);
}

// Plots one pixel if it is on the screen; counts it for the machine's clock.
class Plotter {
  public:
    Plotter(drawing::Drawing& d, int c) : d_(d), c_(colour_byte(c)) {}
    void operator()(std::int64_t x, std::int64_t y) {
        if (!on_screen(x, y)) return;
        d_.set(static_cast<std::size_t>(y * Screen::W + x), c_);
        ++count_;
    }
    std::int64_t count() const { return count_; }

  private:
    drawing::Drawing& d_;
    std::uint8_t c_;
    std::int64_t count_ = 0;
};

// Bresenham from (x1, y1) to (x2, y2), both ends included; 8-connected, so a
// line closes an outline against a 4-connected fill.
void line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Plotter& plot);

}  // namespace pc::raster
