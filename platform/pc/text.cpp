// The BIOS text layer of mode 13h: 8x8 glyphs at a cursor that wraps after
// column 40 and scrolls rows 1-24, and BASIC's way of writing a number.
#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/devices/cp437.h"
#include "platform/devices/palette.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"
#include "platform/pc/raster.h"

namespace {

constexpr int W = pc::Screen::W;
constexpr int SCROLL_ROWS = 24;  // row 25 stays put, as under BASIC's text view
constexpr int CELL = 8;

void scroll_up(std::uint8_t* px) {
    constexpr int row_bytes = W * CELL;
    std::memmove(px, px + row_bytes, static_cast<std::size_t>(row_bytes) * (SCROLL_ROWS - 1));
    std::memset(px + row_bytes * (SCROLL_ROWS - 1), 0, row_bytes);
}

// To column 1 of the next row. Rows 1-24 scroll at their bottom. Row 25 is
// outside the scrolling rows, so the cursor stays on it, back at column 1,
// and nothing above it moves: scrolling the other rows for a line printed
// below them would throw away a row the game never asked to lose.
void next_line(pc::TextLayer& t, pc::Screen& s) {
    t.col = 1;
    t.wrap_pending = false;
    if (t.row < SCROLL_ROWS) {
        ++t.row;
    } else if (t.row == SCROLL_ROWS) {
        scroll_up(s.data());
    }
}

// For each glyph row, the eight pixels as bytes of 0xFF (ink) or 0x00, so
// that a row of a cell is drawn in one store.
const std::array<std::uint64_t, 256>& row_masks() {
    static const std::array<std::uint64_t, 256> masks = [] {
        std::array<std::uint64_t, 256> m{};
        for (int bits = 0; bits < 256; ++bits) {
            std::uint8_t bytes[CELL];
            for (int b = 0; b < CELL; ++b) bytes[b] = (bits & (0x80 >> b)) ? 0xFF : 0x00;
            std::memcpy(&m[bits], bytes, sizeof bytes);
        }
        return m;
    }();
    return masks;
}

// `font` is the glyph table, `masks` the row masks: both looked up once for
// a whole text, as the status panel prints in every pass of the care loop.
// Whether any pixel of the cell changed.
bool draw_glyph(std::uint8_t* cell, const std::uint8_t* font,
                const std::array<std::uint64_t, 256>& masks, std::uint8_t code, std::uint64_t ink) {
    const std::uint8_t* rows = font + code * CELL;
    bool changed = false;
    for (int r = 0; r < CELL; ++r) {
        std::uint64_t v = masks[rows[r]] & ink;
        std::uint64_t was;
        std::memcpy(&was, cell + r * W, sizeof was);
        if (was == v) continue;
        std::memcpy(cell + r * W, &v, sizeof v);
        changed = true;
    }
    return changed;
}

std::string number_text_of(double v);

// The cursor after a glyph: one column on, or waiting past the last one.
void step_cursor(pc::TextLayer& t) {
    if (t.col == TEXT_COLS) {
        t.wrap_pending = true;
    } else {
        ++t.col;
    }
}

}  // namespace

void set_text_color(int c) {
    pc::machine().text.color = c;
}

// Out-of-range places are held to the screen rather than refused.
void locate(int row, int col) {
    pc::TextLayer& t = pc::machine().text;
    t.row = std::clamp(row, 1, TEXT_ROWS);
    t.col = std::clamp(col, 1, TEXT_COLS);
    t.wrap_pending = false;
}

// Every byte is drawn as its glyph; control codes are not interpreted.
void print_text(std::string_view text, bool line_end) {
    pc::Machine& m = pc::machine();
    pc::TextLayer& t = m.text;
    pc::Screen& s = m.screen;
    // Plain ASCII is its own code page 437; only other texts are converted.
    bool ascii = true;
    for (char ch : text) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    std::string converted;
    if (!ascii) converted = pc::to_cp437(text);
    std::string_view bytes = ascii ? text : std::string_view(converted);
    const std::uint64_t ink = 0x0101010101010101ULL * pc::raster::colour_byte(t.color);
    const std::uint8_t* font = pc::font_8x8().data();
    const auto& masks = row_masks();
    // The same text at the same place in the same colour, printed on this
    // very picture before, changed none of its cells: while the picture
    // stays that one, its glyphs are not drawn again. Each glyph is still
    // charged on its own, so the frontend is called where it was.
    pc::drawing::Call call = pc::drawing::call(
        pc::drawing::Kind::TEXT,
        {static_cast<double>(t.color), static_cast<double>(t.row), static_cast<double>(t.col),
         t.wrap_pending ? 1.0 : 0.0, line_end ? 1.0 : 0.0});
    call.text = text;
    const std::uint64_t from = s.version();
    const bool known = pc::drawing::find(call, from) != nullptr;
    if (known) pc::drawing::count_not_drawn();
    constexpr std::int64_t GLYPH_NS = pc::drawing_ns(CELL * CELL);
    const auto glyphs = static_cast<std::int64_t>(bytes.size());
    // Known, on one row and with no frontend call on the way: the cursor
    // moves on and the glyphs' time passes in one step.
    if (known && glyphs > 0 && !t.wrap_pending && t.col + glyphs - 1 <= TEXT_COLS &&
        m.quiet_for(glyphs * GLYPH_NS)) {
        t.col += static_cast<int>(glyphs - 1);
        step_cursor(t);
        m.charge_ns(glyphs * GLYPH_NS);
        if (line_end) next_line(t, s);
        return;
    }
    // Every glyph found the picture as it was and left it so.
    bool unchanged = true;
    for (char ch : bytes) {
        if (t.wrap_pending) next_line(t, s);
        const bool same_picture = s.version() == from;
        if (!(known && same_picture)) {
            unchanged = unchanged && same_picture;
            std::uint8_t* cell = s.unmarked() + (t.row - 1) * CELL * W + (t.col - 1) * CELL;
            if (draw_glyph(cell, font, masks, static_cast<std::uint8_t>(ch), ink)) {
                s.changed();
                unchanged = false;
            }
        }
        step_cursor(t);
        m.charge_ns(GLYPH_NS);
    }
    if (line_end) next_line(t, s);
    if (!known && unchanged && s.version() == from) pc::drawing::keep(call, from, {from, 0, 0, {}});
}

void print_number(double v, bool line_end) {
    print_text(number_text(v), line_end);
}

// As PRINT writes a single: up to 7 significant digits, in plain form when
// that needs no more than 7 digit places, else as mantissa and exponent.
std::string number_text(double v) {
    // The panel writes the same weight and age in every pass of the care
    // loop; the text of a value is worked out once.
    struct Written {
        std::uint64_t bits;
        std::string text;
    };
    static std::array<Written, 8> written{};
    static std::size_t next = 0;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (const Written& w : written) {
        if (w.bits == bits && !w.text.empty()) return w.text;
    }
    std::string text = number_text_of(v);
    written[next] = {bits, text};
    next = (next + 1) % written.size();
    return text;
}

namespace {

std::string number_text_of(double v) {
    // The value as the single it would have been held in.
    if (std::isnan(v)) v = 0;
    v = std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
    const float f = static_cast<float>(v);
    std::string out = f < 0 ? "-" : " ";
    if (f == 0) return " 0 ";

    char buf[32];
    // Exactly rounded by every C library (the browser's has no to_chars for
    // a double); the programs never change the "C" locale.
    int len = std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(f)));
    std::string sci(buf, static_cast<std::size_t>(len));  // d.dddddde+XX
    std::string digits = sci.substr(0, 1) + sci.substr(2, 6);
    int exp10 = std::stoi(sci.substr(sci.find('e') + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    if (exp10 >= 0 && exp10 < 7) {
        if (n <= exp10 + 1) {
            out += digits + std::string(static_cast<std::size_t>(exp10 + 1 - n), '0');
        } else {
            out += digits.substr(0, exp10 + 1) + "." + digits.substr(exp10 + 1);
        }
    } else if (exp10 < 0 && -exp10 - 1 + n <= 7) {
        out += "." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        char e[8];
        auto er = std::to_chars(e, e + sizeof e, std::abs(exp10));
        std::string ed(e, er.ptr);
        if (ed.size() < 2) ed = "0" + ed;
        out += std::string("E") + (exp10 < 0 ? "-" : "+") + ed;
    }
    return out + " ";
}

}  // namespace
