// The VGA BIOS default palette of mode 13h, and the 8x8 font of code page 437.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct Rgb {
    std::uint8_t r, g, b;
};

// 6-bit DAC values scaled to 8 bits as (v * 255 + 31) / 63, rounded down.
const std::array<Rgb, 256>& palette_rgb();
// Eight rows per code, bit 7 the leftmost pixel.
const std::array<std::uint8_t, 256 * 8>& font_8x8();

}  // namespace pc
