// A printer page of code page 437 lines, set as PostScript for CUPS: the
// letters as real text in Courier, so that the page can be searched and
// copied from, and every graphics character (blocks, hearts, frames) drawn
// from its 8x8 VGA glyph, as a printer in its code page 437 mode drew it.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// Columns and lines of one sheet; a longer page goes on to further sheets,
// and columns beyond the last are cut off, as on a printer's carriage.
inline constexpr int SHEET_COLUMNS = 80;
inline constexpr int SHEET_LINES = 60;

// `page` is the printer's byte stream: lines ended by CR LF.
std::string postscript_page(std::string_view page, std::string_view title);

}  // namespace pc
