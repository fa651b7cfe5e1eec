// Reads the text layer back from the pixels: which glyph and which colour
// each cell shows.
#pragma once

#include <string>

#include "platform/devices/palette.h"
#include "tests/support/test_machine.h"

namespace panel_test {

// The character in the cell (code page 437 code as a char), ' ' for an empty
// cell, '#' for pixels that are no glyph.
inline char cell_char(const testing_support::TestMachine& t, int row, int col) {
    const auto& font = pc::font_8x8();
    unsigned char mask[8];
    for (int r = 0; r < 8; ++r) {
        mask[r] = 0;
        for (int b = 0; b < 8; ++b) {
            if (t.at((col - 1) * 8 + b, (row - 1) * 8 + r) != 0) mask[r] |= 0x80 >> b;
        }
    }
    for (int code = 1; code < 256; ++code) {
        bool same = true;
        for (int r = 0; r < 8 && same; ++r) same = font[code * 8 + r] == mask[r];
        if (same) return code == 255 ? ' ' : char(code);
    }
    return '#';
}

// The colour of the cell's ink, 0 for an empty cell, -1 for mixed ink.
inline int cell_colour(const testing_support::TestMachine& t, int row, int col) {
    int colour = 0;
    for (int y = (row - 1) * 8; y < row * 8; ++y) {
        for (int x = (col - 1) * 8; x < col * 8; ++x) {
            const int c = t.at(x, y);
            if (c == 0) continue;
            if (colour != 0 && c != colour) return -1;
            colour = c;
        }
    }
    return colour;
}

inline std::string row_text(const testing_support::TestMachine& t, int row, int from = 1,
                            int to = 40) {
    std::string s;
    for (int col = from; col <= to; ++col) s += cell_char(t, row, col);
    return s;
}

}  // namespace panel_test
