// The game's texts over a picture too small to read them in. The text
// layer's characters that still stand on the screen are found by their
// pixels: a cell of the 40x25 grid holding exactly a glyph of the font, in
// one colour on black, is a character; anything drawn over it makes it
// graphics again. They are then written as characters into the picture's
// cells, so menus, the panel and the pet's words read at 80x24.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/frontends/terminal/terminal_picture.h"
#include "platform/pc.h"

namespace pc {

struct TextCell {
    enum Kind : std::uint8_t { GRAPHICS, BLANK, CHARACTER };
    Kind kind = GRAPHICS;
    std::uint8_t code = 0;    // code page 437, for a CHARACTER
    std::uint8_t colour = 0;  // palette index, for a CHARACTER
    bool operator==(const TextCell&) const = default;
};

using ScreenText = std::array<TextCell, TEXT_ROWS * TEXT_COLS>;

// Reads text rows row_first..row_last (0-based) of the frame into `layer`.
// All black is a BLANK; a solid, half or shaded block is GRAPHICS, as those
// are what pictures are made of.
void read_text_rows(const std::uint8_t* frame, int row_first, int row_last, ScreenText& layer);

// Writes the characters of `layer` over `cells`, a picture of `layout`.
// On each text row, characters with at most one blank between them form a
// run. Every text column has one cell of the picture, the same in every
// row: the columns a run spans in any row lie side by side, so a word stays
// a word however the picture is shrunk and what stands in one column of the
// text (the menu's digits) stands in one column; between runs the columns
// go back under their pixels. Each text row with characters has a picture
// row of its own, as long as the picture has rows enough. The picture cells
// the run's text covers become black first, and so do the half cells beside
// it that show only its letters on black. `frame` is the screen the layer
// was read from.
void overlay_text(const std::uint8_t* frame, const ScreenText& layer, const PictureLayout& layout,
                  std::vector<Cell>& cells);

}  // namespace pc
