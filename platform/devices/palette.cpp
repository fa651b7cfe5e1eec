/*
 * Holds the palette and font as constant tables and hands out references to them, so callers need
 * neither set-up nor clean-up. The palette is widened at compile time.
 */
#include "platform/devices/palette.h"

namespace pc {
namespace {

constexpr std::uint8_t kPalette6[256 * 3] = {
#include "platform/palette_table.inc"
};

constexpr std::array<std::uint8_t, 256 * 8> kFont = {
#include "platform/font_table.inc"
};

constexpr std::uint8_t scale6(std::uint8_t v) {
    // 63 becomes 16096 / 63 = 255 and 32 becomes 8191 / 63 = 130.
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

constexpr std::array<Rgb, 256> make_palette() {
    std::array<Rgb, 256> p{};
    for (int i = 0; i < 256; ++i) {
        p[i] = Rgb{scale6(kPalette6[i * 3]), scale6(kPalette6[i * 3 + 1]),
                   scale6(kPalette6[i * 3 + 2])};
    }
    return p;
}

constexpr std::array<Rgb, 256> kPaletteRgb = make_palette();

}  // namespace

const std::array<Rgb, 256>& palette_rgb() {
    return kPaletteRgb;
}
const std::array<std::uint8_t, 256 * 8>& font_8x8() {
    return kFont;
}

}  // namespace pc
