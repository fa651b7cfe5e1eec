#include "platform/frontends/terminal/terminal_status.h"

#include "platform/devices/cp437.h"

namespace pc {

namespace {

// The narrowest picture that still has MIN_TEXT_ROWS rows.
int smallest_cols() {
    int cols = 1;
    while (layout_picture(cols, MIN_TEXT_ROWS).rows < MIN_TEXT_ROWS) ++cols;
    return cols;
}

}  // namespace

bool shrunk(const PictureLayout& l) {
    return l.cols > 0 && l.cols < FULL_COLS;
}

TerminalPlan plan_terminal(int cols, int rows, bool want_line) {
    TerminalPlan p;
    p.picture = layout_picture(cols, rows);
    const PictureLayout& l = p.picture;
    if (l.cols == 0 || (shrunk(l) && l.rows < MIN_TEXT_ROWS)) {
        p.too_small = true;
        p.picture = layout_picture(0, 0);
        p.picture.term_cols = cols;
        p.picture.term_rows = rows;
        if (rows > 0) p.too_small_row = rows > 1 ? (rows - 1) / 2 : 0;
        if (p.too_small_row + 1 < rows) p.line_row = p.too_small_row + 1;
        return p;
    }
    if (l.top + l.rows < rows) {
        p.line_row = rows - 1;
        return p;
    }
    if (l.top > 0) {
        p.line_row = 0;
        return p;
    }
    if (want_line) {
        PictureLayout smaller = layout_picture(cols, rows - 1);
        // Full resolution stays full, and a shrunk picture keeps its texts.
        if (smaller.rows >= MIN_TEXT_ROWS && shrunk(smaller) == shrunk(l)) {
            smaller.term_rows = rows;
            p.picture = smaller;
            p.line_row = rows - 1;
            return p;
        }
    }
    p.line_row = l.top + l.rows - 1;
    p.line_on_picture = true;
    return p;
}

std::string smallest_terminal() {
    return std::to_string(smallest_cols()) + "×" + std::to_string(MIN_TEXT_ROWS);
}

std::string too_small_text(int cols, int rows) {
    // Short enough for a terminal of 40 columns.
    return "Terminal zu klein: " + std::to_string(cols) + "×" + std::to_string(rows) + " (ab " +
           smallest_terminal() + ")";
}

std::u32string fit_line(const std::string& utf8, int width) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) out += decode_utf8(utf8, i);
    if (width <= 0) return {};
    if (static_cast<int>(out.size()) > width) {
        out.resize(static_cast<std::size_t>(width - 1));
        out += U'…';
    }
    return out;
}

}  // namespace pc
