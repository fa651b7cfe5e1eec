/*
 * Finds out how many colours the terminal has and maps the game's palette onto them. The raw bytes
 * that read_terminfo_entry finds go to terminfo_colours, whose count choose_colour_mode weighs
 * against COLORTERM and the terminal's name. A count of -1 means unknown all the way through, so a
 * missing or unreadable entry leads to the name being asked. xterm_colour stands apart and answers
 * from a table built once.
 */
#include "platform/frontends/terminal/terminal_colours.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "platform/devices/files.h"
#include "platform/devices/palette.h"

namespace pc {

namespace {

constexpr int MAGIC_16BIT = 0432;   // numbers as 16-bit values
constexpr int MAGIC_32BIT = 01036;  // numbers as 32-bit values (ncurses 6.1 and later)
constexpr int COLORS_INDEX = 13;    // "colors" among the numeric capabilities
constexpr std::size_t MAX_ENTRY_BYTES = 1 << 16;

// The caller checks that at + 1 is inside s. The casts keep bytes from 0x80 up from turning
// negative.
int le16(std::string_view s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

int terminfo_colours(std::string_view entry) {
    if (entry.size() < 12) return -1;
    int magic = le16(entry, 0);
    if (magic != MAGIC_16BIT && magic != MAGIC_32BIT) return -1;
    int names = le16(entry, 2), bools = le16(entry, 4), numbers = le16(entry, 6);
    // As signed 16-bit values these sizes would be negative, so the entry is refused.
    if (names > 0x7FFF || bools > 0x7FFF || numbers > 0x7FFF) return -1;
    if (numbers <= COLORS_INDEX) return -1;
    // The 12-byte header is followed by the names, one byte for each boolean, then the numbers.
    // With 15 name bytes and 38 booleans, 65 is padded to 66, and 16-bit "colors" lies at 66 + 26
    // = 92.
    std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
    if (at % 2 != 0) ++at;  // numbers start on an even byte
    std::size_t width = magic == MAGIC_16BIT ? 2 : 4;
    at += COLORS_INDEX * width;
    if (at + width > entry.size()) return -1;
    if (width == 2) {
        int v = le16(entry, at);
        return v >= 0x8000 ? -1 : v;  // -1 absent, -2 cancelled
    }
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(entry[at + b]);
    return v >= 0x80000000u ? -1 : static_cast<int>(v);
}

std::string read_terminfo_entry(const std::string& term) {
    // The name becomes the last part of a path, so it must be a single plain file name.
    if (term.empty() || term.find('/') != std::string::npos || term[0] == '.') return {};
    std::vector<std::string> dirs;
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v != nullptr ? v : "");
    };
    if (std::string t = env("TERMINFO"); !t.empty()) dirs.push_back(t);
    if (std::string home = env("HOME"); !home.empty()) dirs.push_back(home + "/.terminfo");
    const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo",
                                             "/usr/share/terminfo"};
    std::string list = env("TERMINFO_DIRS");
    // A list that is set replaces the system's places unless it has an empty element: "/a::/b"
    // searches /a, the system's places, then /b.
    if (list.empty()) {
        dirs.insert(dirs.end(), system.begin(), system.end());
    } else {
        std::size_t start = 0;
        for (;;) {
            std::size_t colon = list.find(':', start);
            std::string d =
                list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            // An empty element stands for the system's places.
            if (d.empty()) {
                dirs.insert(dirs.end(), system.begin(), system.end());
            } else {
                dirs.push_back(d);
            }
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    static constexpr char HEX[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term[0]);
    const std::string by_letter = std::string(1, term[0]) + "/" + term;
    // Some systems name the subdirectory by the first letter's hex code: "xterm" is x/xterm or
    // 78/xterm.
    const std::string by_hex = std::string{HEX[first >> 4], HEX[first & 15]} + "/" + term;
    for (const std::string& d : dirs) {
        for (const std::string& name : {by_letter, by_hex}) {
            // The first file that can be read wins, even if terminfo_colours then cannot make
            // sense of it.
            if (auto bytes = read_host_file(d + "/" + name, MAX_ENTRY_BYTES)) return *bytes;
        }
    }
    return {};
}

ColourMode choose_colour_mode(std::string_view colorterm, std::string_view term,
                              int terminfo_colours) {
    if (colorterm == "truecolor" || colorterm == "24bit") return ColourMode::TRUECOLOR;
    if (terminfo_colours >= 256) return ColourMode::PALETTE_256;
    // A known count outranks the name: 8 colours are too few even for a "-256color" terminal. Only
    // -1 gets past here.
    if (terminfo_colours >= 0) return ColourMode::TOO_FEW;
    if (ends_with(term, "-256color") || ends_with(term, "-direct")) return ColourMode::PALETTE_256;
    return ColourMode::TOO_FEW;
}

std::uint8_t xterm_colour(std::uint8_t index) {
    static const std::array<std::uint8_t, 256> nearest = [] {
        // The levels of xterm's 6x6x6 cube and its 24 greys.
        constexpr std::array<int, 6> LEVEL = {0, 95, 135, 175, 215, 255};
        std::array<std::uint8_t, 256> table{};
        const auto& pal = palette_rgb();
        for (int i = 0; i < 256; ++i) {
            const Rgb& c = pal[i];
            long best = -1;
            for (int x = 16; x < 256; ++x) {
                int r, g, b;
                if (x < 232) {
                    // The cube counts blue fastest: 110 - 16 = 94 gives steps 2, 3, 4, so 135,
                    // 175, 215.
                    r = LEVEL[(x - 16) / 36], g = LEVEL[(x - 16) / 6 % 6], b = LEVEL[(x - 16) % 6];
                } else {
                    r = g = b = 8 + 10 * (x - 232);
                }
                // Weighted as the eye weighs the three, roughly.
                long dr = r - c.r, dg = g - c.g, db = b - c.b;
                long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                // On a tie the lower number stays.
                if (best < 0 || d < best) {
                    best = d;
                    table[i] = static_cast<std::uint8_t>(x);
                }
            }
        }
        return table;
    }();
    return nearest[index];
}

}  // namespace pc
