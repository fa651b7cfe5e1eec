// A keepsake of a page for the player: its text and its picture, in the
// game directory, beside the pet's files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/devices/cp437.h"
#include "platform/devices/new_file.h"
#include "platform/devices/palette.h"
#include "platform/devices/plain_name.h"
#include "platform/devices/png.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"

namespace {

// Turns a page of text into two files with a common stem, a text file and a PNG picture. keep_page
// checks the name, converts the lines to CP437 once, and builds both contents from those bytes
// before it touches the disk. It then looks for a number at which both names are free and writes
// the text first, the picture second. If the picture fails, the text is taken away again, so a
// keepsake is kept as a pair or not at all.
constexpr int CELL = 8;
constexpr int MARGIN = 2 * CELL;    // blank paper round the page
constexpr int MIN_COLUMNS = 80;     // the width of a sheet
constexpr int MAX_COLUMNS = 132;    // a wide carriage; more is cut off
constexpr std::uint8_t INK = 0;     // black
constexpr std::uint8_t PAPER = 15;  // white

// A symbolic link without a target also counts as taken.
bool taken(const std::string& name) {
    struct stat st {};
    return lstat(name.c_str(), &st) == 0;
}

// The page in the game's own 8x8 font, black on white like paper.
std::string page_picture(const std::vector<std::string>& cp437_lines) {
    std::size_t longest = 0;
    for (const auto& l : cp437_lines) longest = std::max(longest, l.size());
    // The longest line sets the width within the limits: 100 characters give 100 * 8 + 2 * 16 =
    // 832 pixels, while 60 are widened to 80 columns and 672 pixels.
    int columns = std::clamp(static_cast<int>(longest), MIN_COLUMNS, MAX_COLUMNS);
    // A page without lines still gets one blank row, so the picture is never less than 40 pixels
    // high.
    int rows = std::max<int>(1, static_cast<int>(cp437_lines.size()));
    int width = columns * CELL + 2 * MARGIN;
    int height = rows * CELL + 2 * MARGIN;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height, PAPER);
    const auto& font = pc::font_8x8();
    for (std::size_t row = 0; row < cp437_lines.size(); ++row) {
        const std::string& line = cp437_lines[row];
        for (std::size_t col = 0; col < line.size() && col < static_cast<std::size_t>(columns);
             ++col) {
            // Without the cast, a character above 127 could be negative where char is signed and
            // would index in front of the font.
            auto code = static_cast<std::uint8_t>(line[col]);
            int x0 = MARGIN + static_cast<int>(col) * CELL;
            int y0 = MARGIN + static_cast<int>(row) * CELL;
            for (int y = 0; y < CELL; ++y) {
                // Each glyph takes eight bytes, one per pixel row from the top; code 65 starts at
                // byte 520.
                std::uint8_t bits = font[code * CELL + y];
                for (int x = 0; x < CELL; ++x) {
                    // The highest bit is the leftmost pixel.
                    if (bits & (0x80 >> x))
                        px[static_cast<std::size_t>(y0 + y) * width + x0 + x] = INK;
                }
            }
        }
    }
    return pc::encode_indexed_png(px.data(), width, height);
}

}  // namespace

bool keep_page(std::string_view name, const std::vector<std::string>& lines) {
    pc::drawing::looked_outside();
    // The name becomes part of a file name below, so it is checked before anything is built from
    // it.
    if (!pc::is_plain_name(name, pc::MAX_KEEPSAKE_NAME)) {
        report_problem("Andenken: kein brauchbarer Dateiname");
        return false;
    }
    std::vector<std::string> bytes;
    std::string page;
    for (const auto& l : lines) {
        bytes.push_back(pc::to_cp437(l));
        page += bytes.back() + "\r\n";
    }
    // The text as the printer would have printed it, for the player's editor.
    std::string text = pc::cp437_page_to_text(page);
    std::string picture = page_picture(bytes);
    std::string error;
    std::string txt, png;
    int kept = pc::first_free_number(999, [&](int n) {
        // The first try has no number: "name", then "name-2", "name-3".
        std::string stem = std::string(name) + (n == 1 ? "" : "-" + std::to_string(n));
        txt = stem + ".txt", png = stem + ".png";
        // One taken name rules the number out for both files.
        if (taken(txt) || taken(png)) return pc::NewFile::exists;
        pc::NewFile t = pc::write_new_host_file(txt, text, &error);
        if (t != pc::NewFile::made) return t;
        pc::NewFile p = pc::write_new_host_file(png, picture, &error);
        if (p != pc::NewFile::made) unlink(txt.c_str());
        return p;
    });
    // txt and png were captured by reference and still hold the names of the last try, the one
    // that succeeded.
    if (kept > 0) {
        if (pc::Frontend* f = pc::machine().frontend()) {
            f->keepsake_saved(txt);
            f->keepsake_saved(png);
        }
        return true;
    }
    report_problem("Andenken nicht gespeichert: " + (error.empty() ? std::string(name) : error));
    return false;
}
