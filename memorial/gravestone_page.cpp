/*
 * Builds the gravestone page as a list of text lines, top to bottom: the name banner, the credit,
 * then the stone with both dates. Most stone rows are laid out by column through line_with, which
 * counts characters instead of bytes; the date rows are joined from pieces. Nothing is printed
 * here: print_gravestone sends the lines to the printer and hands the same list to keep_page.
 */
#include "memorial/gravestone_page.h"

#include <utility>

#include "lettering/credit_letters.h"
#include "lettering/maker.h"
#include "lettering/name_banner.h"

namespace {

constexpr std::string_view FULL = "█";
constexpr std::string_view LOWER = "▄";
constexpr std::string_view UPPER = "▀";
constexpr std::string_view HEART = "♥";

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Repeats a string, not a char, because a block character takes several bytes in UTF-8.
std::string times(int n, std::string_view s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A line of `width` columns, blank but for the given texts at the given
// columns (counted from 1, one column per character).
std::string line_with(int width, std::initializer_list<std::pair<int, std::string_view>> items) {
    // Each cell holds one whole character, so the width stays right with multi-byte text. Later
    // items overwrite earlier ones, and text past the last column is dropped.
    std::vector<std::string> cells(static_cast<std::size_t>(width), " ");
    for (const auto& [column, text] : items) {
        std::size_t at = static_cast<std::size_t>(column - 1);
        std::size_t i = 0;
        while (i < text.size() && at < cells.size()) {
            // One UTF-8 character per cell.
            std::size_t len = 1;
            // The first byte tells the character's length: "█" starts with 0xE2, so three bytes go
            // into one cell.
            auto lead = static_cast<unsigned char>(text[i]);
            if (lead >= 0xF0) {
                len = 4;
            } else if (lead >= 0xE0) {
                len = 3;
            } else if (lead >= 0xC0) {
                len = 2;
            }
            cells[at++] = std::string(text.substr(i, len));
            i += len;
        }
    }
    std::string out;
    for (const auto& c : cells) out += c;
    return out;
}

// The stone between its edges in columns 24 and 61, twelve blanks after.
constexpr int STONE_WIDTH = 73;
std::string stone_row() {
    return line_with(STONE_WIDTH, {{24, FULL}, {61, FULL}});
}
std::string stone_row_with(int column, std::string_view text) {
    return line_with(STONE_WIDTH, {{24, FULL}, {column, text}, {61, FULL}});
}
std::string stem_row() {
    return stone_row_with(42, FULL);
}

// A date line: label, date and six blanks go out as one, so the edge
// follows the date's length.
std::string date_row(std::string_view label, std::string_view date) {
    // With an 18-character label and a ten-character date the edge lands in column 23 + 1 + 2 + 18
    // + 10 + 6 + 1 = 61, in line with stone_row.
    return blanks(23) + std::string(FULL) + blanks(2) + std::string(label) + std::string(date) +
           blanks(6) + std::string(FULL) + blanks(12);
}

// The rounded top: each row's edges one column further out.
std::string shoulder(int left, int right, int after) {
    return line_with(right + after, {{left, FULL}, {right, FULL}});
}

}  // namespace

std::vector<std::string> gravestone_page(std::string_view birth_date, std::string_view death_date) {
    std::vector<std::string> page;
    auto add = [&](std::string s) { page.push_back(std::move(s)); };
    const std::string paper_first = blanks(BANNER_FIRST_INDENT + BANNER_PAPER_INDENT);
    const std::string paper_second = blanks(BANNER_SECOND_INDENT + BANNER_PAPER_INDENT);

    add("");
    for (std::string_view row : NAME_BANNER_FIRST) add(paper_first + std::string(row));
    add("");
    for (std::string_view row : NAME_BANNER_SECOND) add(paper_second + std::string(row));
    add("");
    add("");
    add(blanks(34) + "___  _     _");
    add(blanks(33) + "| o ) \\ \\_/ /");
    add(blanks(33) + "| o \\  \\   /");
    add(blanks(33) + "|___/   |_|");
    add("");
    // Always four rows, even for a plain or empty credit, so the stone starts at the same height.
    for (const std::string& row : credit_rows(MAKER_NAME)) add(row);
    for (int i = 0; i < 4; ++i) add("");
    add(blanks(4));

    add(blanks(28) + times(3, LOWER) + times(22, UPPER) + times(3, LOWER) + blanks(1));
    // The top edge fills columns 29 to 56, so these edges start just outside it and widen towards
    // 24 and 61.
    add(shoulder(28, 57, 6));
    add(shoulder(27, 58, 6));
    add(shoulder(26, 59, 6));
    add(shoulder(26, 59, 6));
    add(shoulder(25, 60, 7));
    // The name with its blanks is 21 characters, columns 33 to 53, so the second heart follows
    // directly at 54.
    add(line_with(
        67, {{25, FULL}, {32, HEART}, {33, " N U P P E L C H E N "}, {54, HEART}, {60, FULL}}));
    for (int i = 0; i < 4; ++i) add(stone_row());
    add(date_row("Geschlüpft am...: ", birth_date));
    add(stone_row());
    add(stone_row());
    add(date_row("Gestorben am....: ", death_date));
    add(stone_row());
    add(stone_row());
    add(stem_row());
    add(stem_row());
    // The crossbar is eleven wide from column 37, which puts its full block at 42, in line with
    // the stem.
    add(stone_row_with(37, "▄▄▄▄▄█▄▄▄▄▄"));
    for (int i = 0; i < 5; ++i) add(stem_row());
    add(stone_row());
    add(stone_row());
    add(stone_row_with(35, "RUHE IN FRIEDEN!"));
    for (int i = 0; i < 5; ++i) add(stone_row());
    add(blanks(23) + std::string(FULL) + times(36, LOWER) + std::string(FULL) + blanks(7));
    return page;
}
