// Turns a picture of cells into the bytes a colour terminal needs,
// touching only cells that changed since the last picture sent.
#pragma once

#include <string>
#include <vector>

#include "platform/frontends/terminal/terminal_colours.h"
#include "platform/frontends/terminal/terminal_picture.h"

namespace pc {

// Appends to `out` what turns `shown` into `now` on the screen and makes
// `shown` equal to `now`. An empty or mismatched `shown` means the screen is
// unknown: it is cleared to black and every cell drawn (with an empty
// picture, that is only the clearing). Colours go as 24-bit values, or as
// the nearest of 256.
void render_cells(const std::vector<Cell>& now, std::vector<Cell>& shown,
                  const PictureLayout& layout, std::string& out,
                  ColourMode mode = ColourMode::TRUECOLOR);

// The escape sequence that sets foreground and background to palette
// colours (-1: leave that one as it is), for text outside the picture.
std::string colour_sequence(int fg, int bg, ColourMode mode);

}  // namespace pc
