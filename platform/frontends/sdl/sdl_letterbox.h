// In full screen the title bar is hidden: notices stand in the black bar
// beside the picture instead, in the game's own 8x8 font, never over the
// picture itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/frontends/sdl/sdl_layout.h"

namespace pc::sdl {

// The bar a notice goes into: the left one beside a 4:3 picture, else the
// top one above it; empty (w == 0) when neither has room for a line.
Rect letterbox_bar(const FrameLayout& l, int window_w, int window_h);

// The bar's pixels (ARGB, w x h): black, the text word-wrapped in light grey
// from the top; a word longer than a line is broken where the line ends.
void draw_bar_text(std::string_view utf8, int w, int h, std::vector<std::uint32_t>& out);

}  // namespace pc::sdl
