#include "platform/frontends/terminal/terminal_render.h"

#include "platform/devices/cp437.h"
#include "platform/devices/palette.h"

namespace pc {

namespace {

void append_int(std::string& out, int v) {
    out += std::to_string(v);
}

// "38;2;R;G;B" or "38;5;N" for the foreground (base 38), the background (48).
void append_colour(std::string& out, int base, std::uint8_t index, ColourMode mode) {
    append_int(out, base);
    if (mode == ColourMode::TRUECOLOR) {
        const Rgb& c = palette_rgb()[index];
        out += ";2;";
        append_int(out, c.r);
        out += ';';
        append_int(out, c.g);
        out += ';';
        append_int(out, c.b);
    } else {
        out += ";5;";
        append_int(out, xterm_colour(index));
    }
}

// What the terminal currently uses, so runs of equal colours cost nothing.
struct Pen {
    int fg = -1, bg = -1;
    int row = -1, col = -1;  // cursor, -1 when unknown
};

void set_colours(std::string& out, Pen& pen, int fg, int bg, ColourMode mode) {
    bool new_fg = fg >= 0 && fg != pen.fg;
    bool new_bg = bg >= 0 && bg != pen.bg;
    if (!new_fg && !new_bg) return;
    out += "\x1b[";
    if (new_fg) {
        append_colour(out, 38, static_cast<std::uint8_t>(fg), mode);
        pen.fg = fg;
    }
    if (new_bg) {
        if (new_fg) out += ';';
        append_colour(out, 48, static_cast<std::uint8_t>(bg), mode);
        pen.bg = bg;
    }
    out += 'm';
}

}  // namespace

std::string colour_sequence(int fg, int bg, ColourMode mode) {
    std::string out;
    Pen pen;
    set_colours(out, pen, fg, bg, mode);
    return out;
}

void render_cells(const std::vector<Cell>& now, std::vector<Cell>& shown, const PictureLayout& l,
                  std::string& out, ColourMode mode) {
    Pen pen;
    bool full = shown.empty() || shown.size() != now.size();
    if (full) {
        // Black around the picture, like the border of the monitor.
        out += "\x1b[0;";
        append_colour(out, 48, 0, mode);
        out += "m\x1b[2J";
        pen.bg = 0;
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
            if (cell.glyph != 0) {
                // A character of the game's text, on the black of the text layer.
                set_colours(out, pen, cell.glyph == U' ' ? -1 : cell.ink, 0, mode);
                append_utf8(out, cell.glyph);
            } else if (cell.upper == cell.lower) {
                // A blank shows only the background: no foreground needed.
                set_colours(out, pen, -1, cell.lower, mode);
                out += ' ';
            } else {
                set_colours(out, pen, cell.upper, cell.lower, mode);
                out += "\xe2\x96\x80";  // U+2580 upper half block
            }
            pen.row = row;
            pen.col = col + 1 < l.term_cols ? col + 1 : -1;
        }
    }
}

}  // namespace pc
