#include "title/credits.h"

#include <array>
#include <cstddef>
#include <optional>

namespace {

template <std::size_t ROWS>
struct Glyph {
    char letter;
    std::array<std::string_view, ROWS> rows;  // all of one width
};

// Tall letters: capitals and ascenders from the top row, the small letters'
// tops on the second, their feet on the fifth, descenders on the sixth.
constexpr std::array<Glyph<FIRST_BANNER_ROWS>, 8> TALL{{
    {'N', {"|\\    |", "| \\   |", "|  \\  |", "|   \\ |", "|    \\|", "       "}},
    {'u', {"   ", "   ", "| |", "| |", "|_|", "   "}},
    {'p', {"   ", " _ ", "| \\", "|_/", "|  ", "|  "}},
    {'e', {"   ", " _ ", "/ \\", "|_/", "\\_ ", "   "}},
    {'l', {"|", "|", "|", "|", "|", " "}},
    {'c', {"  ", " _", "/ ", "| ", "\\_", "  "}},
    {'h', {"|  ", "|_ ", "| \\", "| |", "| |", "   "}},
    {'n', {"   ", " _ ", "| \\", "| |", "| |", "   "}},
}};

// Capitals of four rows, their tops drawn on the first.
constexpr std::array<Glyph<SURNAME_BANNER_ROWS>, 5> CAPITALS{{
    {'T', {" _____ ", "|_   _|", "  | |  ", "  |_|  "}},
    {'E', {" ___ ", "| __)", "| _) ", "|___)"}},
    {'A', {"   _   ", "  / \\  ", " / _ \\ ", "/_/ \\_\\"}},
    {'M', {" _    _ ", "| \\  / |", "| |\\/| |", "|_|  |_|"}},
    {' ', {"  ", "  ", "  ", "  "}},
}};

constexpr int TALL_GAP = 1;
constexpr int CAPITALS_GAP = 2;

bool separates(char c) {
    return c == ' ' || c == '-';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && separates(s.front())) s.remove_prefix(1);
    while (!s.empty() && separates(s.back())) s.remove_suffix(1);
    return s;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

template <std::size_t ROWS>
const Glyph<ROWS>* find_glyph(const auto& font, char c) {
    for (const Glyph<ROWS>& g : font) {
        if (g.letter == c) return &g;
    }
    return nullptr;
}

// The word set in the font, centred in `width`; nothing when a letter has
// no glyph or the word is too wide even with the letters touching.
template <std::size_t ROWS>
std::optional<std::vector<std::string>> set_in(std::string_view word, const auto& font, int width,
                                               int gap) {
    std::vector<const Glyph<ROWS>*> glyphs;
    for (char c : word) {
        const Glyph<ROWS>* g = find_glyph<ROWS>(font, c);
        if (g == nullptr) return std::nullopt;
        glyphs.push_back(g);
    }
    for (int g = gap; g >= 0; --g) {
        std::vector<std::string> rows(ROWS);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            for (std::size_t r = 0; r < ROWS; ++r) {
                if (i > 0) rows[r].append(static_cast<std::size_t>(g), ' ');
                rows[r] += glyphs[i]->rows[r];
            }
        }
        auto used = static_cast<int>(rows[0].size());
        if (used > width) continue;
        auto left = static_cast<std::size_t>((width - used) / 2);
        for (std::string& row : rows) {
            row.insert(0, left, ' ');
            row.resize(static_cast<std::size_t>(width), ' ');
        }
        return rows;
    }
    return std::nullopt;
}

// A name the letters cannot show still stands in the credit, plainly, on
// the banner's middle row.
std::vector<std::string> plain(std::string_view word, int rows, int width) {
    std::vector<std::string> out(static_cast<std::size_t>(rows),
                                 std::string(static_cast<std::size_t>(width), ' '));
    std::string_view shown = word.substr(0, static_cast<std::size_t>(width));
    std::size_t left = (static_cast<std::size_t>(width) - shown.size()) / 2;
    out[static_cast<std::size_t>(rows / 2)].replace(left, shown.size(), shown);
    return out;
}

std::size_t first_separator(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && !separates(name[i])) ++i;
    return i;
}

}  // namespace

std::vector<std::string> first_name_banner(std::string_view maker_name) {
    std::string_view name = trimmed(maker_name);
    std::string_view word = name.substr(0, first_separator(name));
    if (auto rows = set_in<FIRST_BANNER_ROWS>(word, TALL, FIRST_BANNER_WIDTH, TALL_GAP))
        return *rows;
    return plain(word, FIRST_BANNER_ROWS, FIRST_BANNER_WIDTH);
}

std::vector<std::string> surname_banner(std::string_view maker_name) {
    std::string_view name = trimmed(maker_name);
    std::string rest;
    for (char c : trimmed(name.substr(first_separator(name))))
        rest += separates(c) ? ' ' : upper(c);
    if (auto rows =
            set_in<SURNAME_BANNER_ROWS>(rest, CAPITALS, SURNAME_BANNER_WIDTH, CAPITALS_GAP)) {
        return *rows;
    }
    return plain(rest, SURNAME_BANNER_ROWS, SURNAME_BANNER_WIDTH);
}
