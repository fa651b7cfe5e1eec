#include "platform/frontends/terminal/terminal_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/devices/cp437.h"
#include "platform/devices/palette.h"
#include "platform/devices/screen.h"

namespace pc {

namespace {

constexpr int CELL = 8;

std::uint64_t glyph_bits(std::uint8_t code) {
    std::uint64_t bits = 0;
    for (int r = 0; r < CELL; ++r) bits = bits << 8 | font_8x8()[code * CELL + r];
    return bits;
}

// Blocks and shades fill whole areas of a picture as easily as of a text.
bool is_picture_glyph(std::uint8_t code) {
    return (code >= 176 && code <= 178) || (code >= 219 && code <= 223);
}

// Glyph pixels to code. Where two codes share a glyph, printable ASCII wins.
const std::unordered_map<std::uint64_t, std::uint8_t>& glyphs() {
    static const auto table = [] {
        std::unordered_map<std::uint64_t, std::uint8_t> t;
        for (int code = 0x20; code < 0x7F; ++code) t.emplace(glyph_bits(code), code);
        for (int code = 0; code < 256; ++code) {
            if (!is_picture_glyph(static_cast<std::uint8_t>(code))) {
                t.emplace(glyph_bits(static_cast<std::uint8_t>(code)), code);
            }
        }
        return t;
    }();
    return table;
}

TextCell read_cell(const std::uint8_t* frame, int row, int col) {
    const std::uint8_t* px = frame + row * CELL * Screen::W + col * CELL;
    std::uint8_t ink = 0;
    std::uint64_t bits = 0;
    for (int y = 0; y < CELL; ++y) {
        const std::uint8_t* line = px + y * Screen::W;
        for (int x = 0; x < CELL; ++x) {
            bits <<= 1;
            if (line[x] == 0) continue;
            if (ink == 0) ink = line[x];
            if (line[x] != ink) return {};
            bits |= 1;
        }
    }
    if (bits == 0) return {TextCell::BLANK, 0, 0};
    auto it = glyphs().find(bits);
    if (it == glyphs().end()) return {};
    return {TextCell::CHARACTER, it->second, ink};
}

// The picture row that shows source row y.
int picture_row_of(const PictureLayout& l, int y) {
    for (int j = 0; j < l.rows; ++j) {
        if (y < l.y_edge[2 * j + 2]) return j;
    }
    return l.rows - 1;
}

int picture_col_of(const PictureLayout& l, int x) {
    for (int c = 0; c < l.cols; ++c) {
        if (x < l.x_edge[c + 1]) return c;
    }
    return l.cols - 1;
}

bool black_outside(const std::uint8_t* frame, Box box, Box text) {
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            bool inside = x >= text.x0 && x < text.x1 && y >= text.y0 && y < text.y1;
            if (!inside && frame[y * Screen::W + x] != 0) return false;
        }
    }
    return true;
}

// The half cells around a run that show part of its letters and else only
// black become black: the letters are written as characters now, and their
// pixels would stand beside them as smudges.
void blank_edges(const std::uint8_t* frame, const PictureLayout& l, Box text,
                 std::vector<Cell>& cells) {
    for (int k = 0; k < l.rows * 2; ++k) {
        Box box{0, 0, l.y_edge[k], std::max(l.y_edge[k + 1], l.y_edge[k] + 1)};
        box.y1 = std::min(box.y1, Screen::H);
        if (box.y1 <= text.y0 || box.y0 >= text.y1) continue;
        for (int c = 0; c < l.cols; ++c) {
            box.x0 = l.x_edge[c];
            box.x1 = l.x_edge[c + 1];
            if (box.x1 <= text.x0 || box.x0 >= text.x1) continue;
            Cell& cell = cells[static_cast<std::size_t>(k / 2) * l.cols + c];
            if (cell.glyph != 0 || !black_outside(frame, box, text)) continue;
            (k % 2 == 0 ? cell.upper : cell.lower) = 0;
        }
    }
}

// Characters on one text row with at most one blank between them:
// columns first..end-1.
struct Run {
    int row, first, end;
};

std::vector<Run> find_runs(const ScreenText& layer) {
    std::vector<Run> runs;
    for (int r = 0; r < TEXT_ROWS; ++r) {
        const TextCell* row = layer.data() + r * TEXT_COLS;
        int c = 0;
        while (c < TEXT_COLS) {
            if (row[c].kind != TextCell::CHARACTER) {
                ++c;
                continue;
            }
            int end = c + 1;
            while (end < TEXT_COLS) {
                if (row[end].kind == TextCell::CHARACTER) {
                    ++end;
                } else if (row[end].kind == TextCell::BLANK && end + 1 < TEXT_COLS &&
                           row[end + 1].kind == TextCell::CHARACTER) {
                    end += 2;
                } else {
                    break;
                }
            }
            runs.push_back({r, c, end});
            c = end;
        }
    }
    return runs;
}

// Places `count` slots in order on 0..size-1: each as near `wanted` as the
// ones before it allow, and those `joined` to the one before right beside
// it; then pulled back from the far edge where they would run over it.
template <std::size_t N>
std::array<int, N> place_in_order(const std::array<int, N>& wanted, const std::array<bool, N>& used,
                                  const std::array<bool, N>& joined, int size) {
    std::array<int, N> at{};
    at.fill(-1);
    int last = -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (!used[i]) continue;
        at[i] = joined[i] && last >= 0 ? last + 1 : std::max(last + 1, wanted[i]);
        last = at[i];
    }
    int next = size;  // the place after the last one
    for (std::size_t k = N; k-- > 0;) {
        if (!used[k]) continue;
        at[k] = std::min(at[k], next - 1);
        next = at[k];
        // A slot joined to the next one follows wherever that one went.
        std::size_t j = k + 1;
        while (j < N && !used[j]) ++j;
        if (j < N && joined[j]) at[k] = at[j] - 1, next = at[k];
    }
    return at;
}

// Where each text column's characters go: one cell for the column in every
// row, so that what stands in one column of the text (the digits of the
// menu) stands in one column of the terminal. Columns that a run joins in
// any row stay side by side; between runs the texts go back under their
// pixels.
std::array<int, TEXT_COLS> column_map(const std::vector<Run>& runs, const PictureLayout& l) {
    std::array<int, TEXT_COLS> wanted{};
    std::array<bool, TEXT_COLS> used{}, joined{};
    used.fill(true);
    for (int c = 0; c < TEXT_COLS; ++c) wanted[c] = picture_col_of(l, c * CELL + CELL / 2);
    for (const Run& run : runs) {
        for (int c = run.first + 1; c < run.end; ++c) joined[c] = true;
    }
    return place_in_order(wanted, used, joined, l.cols);
}

// Each text row that holds characters on a picture row of its own, as near
// its pixels as the rows above allow.
std::array<int, TEXT_ROWS> row_map(const std::vector<Run>& runs, const PictureLayout& l) {
    std::array<int, TEXT_ROWS> wanted{};
    std::array<bool, TEXT_ROWS> used{}, joined{};
    for (int r = 0; r < TEXT_ROWS; ++r) wanted[r] = picture_row_of(l, r * CELL + CELL / 2);
    for (const Run& run : runs) used[run.row] = true;
    return place_in_order(wanted, used, joined, l.rows);
}

}  // namespace

void read_text_rows(const std::uint8_t* frame, int row_first, int row_last, ScreenText& layer) {
    row_first = std::max(row_first, 0);
    row_last = std::min(row_last, TEXT_ROWS - 1);
    for (int r = row_first; r <= row_last; ++r) {
        for (int c = 0; c < TEXT_COLS; ++c) layer[r * TEXT_COLS + c] = read_cell(frame, r, c);
    }
}

void overlay_text(const std::uint8_t* frame, const ScreenText& layer, const PictureLayout& l,
                  std::vector<Cell>& cells) {
    if (l.cols == 0 || l.rows == 0) return;
    const std::vector<Run> runs = find_runs(layer);
    const std::array<int, TEXT_COLS> column = column_map(runs, l);
    const std::array<int, TEXT_ROWS> row_at = row_map(runs, l);
    for (const Run& run : runs) {
        const TextCell* row = layer.data() + run.row * TEXT_COLS;
        const int pr = row_at[run.row];
        if (pr < 0 || pr >= l.rows) continue;
        Cell* out = cells.data() + static_cast<std::size_t>(pr) * l.cols;
        // Black under the whole of the run's text...
        for (int x = 0; x < l.cols; ++x) {
            int centre = (l.x_edge[x] + l.x_edge[x + 1]) / 2;
            if (centre >= run.first * CELL && centre < run.end * CELL) out[x] = Cell{0, 0, U' ', 0};
        }
        blank_edges(frame, l,
                    Box{run.first * CELL, run.end * CELL, run.row * CELL, run.row * CELL + CELL},
                    cells);
        // ...and its characters in their columns.
        for (int i = run.first; i < run.end; ++i) {
            const int at = column[i];
            if (at < 0 || at >= l.cols) continue;
            const TextCell& t = row[i];
            out[at] = t.kind == TextCell::CHARACTER ? Cell{0, 0, cp437_to_unicode(t.code), t.colour}
                                                    : Cell{0, 0, U' ', 0};
        }
    }
}

}  // namespace pc
