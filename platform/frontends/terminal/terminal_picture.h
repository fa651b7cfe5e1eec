// How the 320x200 frame is laid into a grid of terminal cells. Each cell
// shows two square-ish pixels with the upper half block: foreground the
// upper one, background the lower one. A cell is about twice as tall as it
// is wide, so a half cell is square and the picture keeps the 4:3 of the
// monitor when it is (4/3 * half-rows) wide.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

struct PictureLayout {
    int term_cols = 0, term_rows = 0;
    int left = 0, top = 0;    // first cell of the picture, 0-based
    int cols = 0, rows = 0;   // picture size in cells (rows * 2 half-cell pixels)
    std::vector<int> x_edge;  // cols + 1 source column boundaries
    std::vector<int> y_edge;  // rows * 2 + 1 source row boundaries
};

// The largest 4:3 picture that fits the terminal, centred.
PictureLayout layout_picture(int term_cols, int term_rows);

struct Cell {
    std::uint8_t upper = 0, lower = 0;  // palette indices
    // A character of the game's text written over the picture instead of
    // the two pixels (0: none), in palette colour `ink` on black.
    char32_t glyph = 0;
    std::uint8_t ink = 0;
    bool operator==(const Cell&) const = default;
};

// A rectangle of source pixels, half open.
struct Box {
    int x0, x1, y0, y1;
};

// One palette index for the source pixels in `box`. The colour that covers
// most of it wins, unless a colour that stands out against what surrounds
// the box (the commonest colour in `around`) takes a fair share of it: then
// that one, so that one-pixel lines and letters survive the shrinking.
std::uint8_t pick_colour(const std::uint8_t* frame, Box box, Box around);

// The cells of the picture, row by row (layout.cols * layout.rows).
std::vector<Cell> sample_picture(const std::uint8_t* frame, const PictureLayout& layout);
// Brings `cells` (a picture of this layout) up to date after source rows
// y_first..y_last changed, sampling only the cells those rows reach.
void resample_rows(const std::uint8_t* frame, const PictureLayout& layout, int y_first, int y_last,
                   std::vector<Cell>& cells);

}  // namespace pc
