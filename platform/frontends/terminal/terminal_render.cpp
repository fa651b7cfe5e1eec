#include "platform/frontends/terminal/terminal_render.h"

#include "platform/devices/palette.h"

namespace pc {

namespace {

void append_int(std::string& out, int v) {
    out += std::to_string(v);
}

void append_rgb(std::string& out, std::uint8_t index) {
    const Rgb& c = palette_rgb()[index];
    append_int(out, c.r);
    out += ';';
    append_int(out, c.g);
    out += ';';
    append_int(out, c.b);
}

// What the terminal currently uses, so runs of equal colours cost nothing.
struct Pen {
    int fg = -1, bg = -1;
    int row = -1, col = -1;  // cursor, -1 when unknown
};

void set_colours(std::string& out, Pen& pen, int fg, int bg) {
    bool new_fg = fg >= 0 && fg != pen.fg;
    bool new_bg = bg != pen.bg;
    if (!new_fg && !new_bg) return;
    out += "\x1b[";
    if (new_fg) {
        out += "38;2;";
        append_rgb(out, static_cast<std::uint8_t>(fg));
        pen.fg = fg;
    }
    if (new_bg) {
        if (new_fg) out += ';';
        out += "48;2;";
        append_rgb(out, static_cast<std::uint8_t>(bg));
        pen.bg = bg;
    }
    out += 'm';
}

}  // namespace

void render_cells(const std::vector<Cell>& now, std::vector<Cell>& shown, const PictureLayout& l,
                  std::string& out) {
    Pen pen;
    bool full = shown.empty() || shown.size() != now.size();
    if (full) {
        // Black around the picture, like the border of the monitor.
        out += "\x1b[0;48;2;0;0;0m\x1b[2J";
        shown = now;
    }
    for (int r = 0; r < l.rows; ++r) {
        for (int c = 0; c < l.cols; ++c) {
            std::size_t i = static_cast<std::size_t>(r) * l.cols + c;
            const Cell& cell = now[i];
            if (!full && cell == shown[i]) continue;
            shown[i] = cell;
            int row = l.top + r, col = l.left + c;
            if (pen.row != row || pen.col != col) {
                out += "\x1b[";
                append_int(out, row + 1);
                out += ';';
                append_int(out, col + 1);
                out += 'H';
            }
            if (cell.upper == cell.lower) {
                // A blank shows only the background: no foreground needed.
                set_colours(out, pen, -1, cell.lower);
                out += ' ';
            } else {
                set_colours(out, pen, cell.upper, cell.lower);
                out += "\xe2\x96\x80";  // U+2580 upper half block
            }
            pen.row = row;
            pen.col = col + 1 < l.term_cols ? col + 1 : -1;
        }
    }
}

}  // namespace pc
