// 8-bit indexed PNG of the screen: each pixel's value is its colour index and
// the PNG palette is the VGA default palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

std::string encode_indexed_png(const std::uint8_t* pixels, int width, int height);
// Written through a temporary file and a rename; false with a reason on failure.
bool write_indexed_png(const std::string& path, const std::uint8_t* pixels, int width, int height,
                       std::string* error = nullptr);

// Reads back what encode_indexed_png writes (8-bit indexed, any filter).
// Empty on anything else.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};
IndexedImage decode_indexed_png(const std::string& bytes);

}  // namespace pc
