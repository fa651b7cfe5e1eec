// The game's texts over a shrunk terminal picture: which cells of the text
// layer still stand as characters, and where they are written.
#include "platform/frontends/terminal/terminal_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/devices/cp437.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"

namespace {

class TerminalText : public ::testing::Test {
  protected:
    testing_support::TestMachine tm;
    pc::ScreenText layer{};

    void print_at(int row, int col, int colour, const std::string& text) {
        set_text_color(colour);
        locate(row, col);
        print_text(text, false);
    }
    pc::ScreenText read() {
        pc::read_text_rows(tm.m.screen.pixels(), 0, TEXT_ROWS - 1, layer);
        return layer;
    }
    const pc::TextCell& cell(int row, int col) const {
        return layer[(row - 1) * TEXT_COLS + col - 1];
    }

    // The characters of picture row `r`: glyphs as they are, the picture's
    // own cells as '.'.
    static std::string row_text(const std::vector<pc::Cell>& cells, const pc::PictureLayout& l,
                                int r) {
        std::string s;
        for (int c = 0; c < l.cols; ++c) {
            const pc::Cell& cell = cells[static_cast<std::size_t>(r) * l.cols + c];
            if (cell.glyph == 0) {
                s += '.';
            } else {
                pc::append_utf8(s, cell.glyph);
            }
        }
        return s;
    }
};

TEST_F(TerminalText, PrintedCharactersAreReadBackWithTheirColour) {
    print_at(5, 1, 9, "Essen   1");
    print_at(22, 2, 15, "Gewicht:");
    print_at(3, 1, 1, "\xe2\x95\x90\xe2\x99\xa5");  // ═♥ from code page 437
    read();
    EXPECT_EQ(cell(5, 1), (pc::TextCell{pc::TextCell::CHARACTER, 'E', 9}));
    EXPECT_EQ(cell(5, 6).kind, pc::TextCell::BLANK);
    EXPECT_EQ(cell(5, 9), (pc::TextCell{pc::TextCell::CHARACTER, '1', 9}));
    EXPECT_EQ(cell(22, 9), (pc::TextCell{pc::TextCell::CHARACTER, ':', 15}));
    EXPECT_EQ(cell(3, 1), (pc::TextCell{pc::TextCell::CHARACTER, 205, 1}));
    EXPECT_EQ(cell(3, 2), (pc::TextCell{pc::TextCell::CHARACTER, 3, 1}));
    EXPECT_EQ(cell(1, 1).kind, pc::TextCell::BLANK);
}

TEST_F(TerminalText, GraphicsDrawnOverALetterMakeItGraphics) {
    print_at(5, 1, 9, "Essen");
    pset(9, 33, 4);                // one red pixel into the 's'
    fill_box(32, 32, 39, 39, 14);  // the 'n' painted over
    fill_box(80, 80, 95, 95, 2);   // a solid block is a picture, not a character
    read();
    EXPECT_EQ(cell(5, 1).kind, pc::TextCell::CHARACTER);
    EXPECT_EQ(cell(5, 2).kind, pc::TextCell::GRAPHICS);
    EXPECT_EQ(cell(5, 5).kind, pc::TextCell::GRAPHICS);
    EXPECT_EQ(cell(11, 11).kind, pc::TextCell::GRAPHICS);
}

TEST_F(TerminalText, WordsStayWholeAt80x24AndKeepTheTextColumns) {
    print_at(2, 3, 15, "Ich bin dein neues Nuppelchen!!!");
    print_at(5, 1, 9, "Essen   1");
    print_at(22, 2, 15, "Gewicht: 17");
    read();
    pc::PictureLayout l = pc::layout_picture(80, 24);  // 64 columns: 1.6 a text column
    std::vector<pc::Cell> cells(static_cast<std::size_t>(l.cols) * l.rows, pc::Cell{3, 3});
    pc::overlay_text(tm.m.screen.pixels(), layer, l, cells);
    // The words join the columns from the menu's first to the greeting's
    // last: there every text column has the cell beside the one before, so
    // the rows stand against each other as in the text.
    EXPECT_EQ(row_text(cells, l, 1).substr(2, 32), "Ich bin dein neues Nuppelchen!!!");
    std::string menu = row_text(cells, l, 4);
    EXPECT_EQ(menu.substr(0, 9), "Essen   1") << menu;
    // Between the runs the picture stays; under the pixels of each, black.
    EXPECT_EQ(menu.substr(9, 4), "....") << menu;
    EXPECT_EQ(menu[13], ' ') << menu;
    EXPECT_EQ(menu[14], '.') << menu;
    // Row 22's middle, pixel 172, falls in picture row 20 of 24.
    EXPECT_EQ(row_text(cells, l, 20).substr(1, 11), "Gewicht: 17");
    // Rows without text keep the picture.
    EXPECT_EQ(row_text(cells, l, 10), std::string(l.cols, '.'));
    // The run's colour goes with every letter.
    EXPECT_EQ(cells[static_cast<std::size_t>(4) * l.cols].ink, 9);
}

TEST_F(TerminalText, TextsApartFromTheRestStandUnderTheirPixels) {
    print_at(5, 1, 9, "Essen   1");
    print_at(22, 27, 15, "Zeit:");
    read();
    pc::PictureLayout l = pc::layout_picture(80, 24);
    std::vector<pc::Cell> cells(static_cast<std::size_t>(l.cols) * l.rows, pc::Cell{3, 3});
    pc::overlay_text(tm.m.screen.pixels(), layer, l, cells);
    // No word joins column 9 to the one before: the "1" goes back under its
    // pixels (its middle at 68 of 320 is column 13 of 64), and so does
    // "Zeit:" (212 of 320: column 42).
    std::string menu = row_text(cells, l, 4);
    EXPECT_EQ(menu.substr(0, 5), "Essen") << menu;
    EXPECT_EQ(menu[13], '1') << menu;
    EXPECT_EQ(row_text(cells, l, 20).substr(42, 5), "Zeit:") << row_text(cells, l, 20);
}

// ------------------------------------------------------------------ sizes

struct ShrunkCase {
    const char* name;
    int term_cols, term_rows;
};

const ShrunkCase SHRUNK[] = {
    {"Smallest63x24", 63, 24}, {"Classic80x24", 80, 24}, {"Tall80x50", 80, 50},
    {"Medium120x40", 120, 40}, {"Large200x70", 200, 70}, {"Wide300x110", 300, 110},
};

class TerminalTextAtSize : public TerminalText, public ::testing::WithParamInterface<ShrunkCase> {
  protected:
    // The care screen's texts where the game writes them.
    void draw_care_screen() {
        const char* menu[] = {"Essen   1", "Spielen 2", "Putzen  3", "Spritze 4", "Licht   5"};
        for (int i = 0; i < 5; ++i) print_at(5 + 2 * i, 1, 9, menu[i]);
        print_at(2, 3, 15, "Ich bin dein neues Nuppelchen!!!");
        print_at(22, 2, 15, "Gewicht:");
        print_text(" 17 ", false);
        print_at(22, 16, 15, "Alter: 3 ");
        print_at(22, 26, 15, "Zeit: 12:34:56");
        read();
    }
    std::vector<pc::Cell> overlaid(const pc::PictureLayout& l) {
        std::vector<pc::Cell> cells = pc::sample_picture(tm.m.screen.pixels(), l);
        pc::overlay_text(tm.m.screen.pixels(), layer, l, cells);
        return cells;
    }
    // The picture row holding `word`, and the column it starts in; -1 when
    // no row holds it.
    static std::pair<int, int> find(const std::vector<pc::Cell>& cells, const pc::PictureLayout& l,
                                    const std::string& word) {
        for (int r = 0; r < l.rows; ++r) {
            std::u32string row;
            for (int c = 0; c < l.cols; ++c) {
                char32_t g = cells[static_cast<std::size_t>(r) * l.cols + c].glyph;
                row += g == 0 ? U'.' : g;
            }
            std::u32string w(word.begin(), word.end());
            if (auto at = row.find(w); at != std::u32string::npos) return {r, static_cast<int>(at)};
        }
        return {-1, -1};
    }
};

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalTextAtSize, ::testing::ValuesIn(SHRUNK),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TerminalTextAtSize, TheMenusDigitsStandInOneColumnAndNoTextsMeet) {
    const ShrunkCase& c = GetParam();
    draw_care_screen();
    pc::PictureLayout l = pc::layout_picture(c.term_cols, c.term_rows);
    ASSERT_LT(l.cols, 320) << "a shrunk picture";
    std::vector<pc::Cell> cells = overlaid(l);
    const char* items[] = {"Essen   1", "Spielen 2", "Putzen  3", "Spritze 4", "Licht   5"};
    int digit_column = -1, last_row = -1;
    for (const char* item : items) {
        auto [row, col] = find(cells, l, item);
        ASSERT_GE(row, 0) << item << " not whole at " << c.term_cols << "x" << c.term_rows;
        EXPECT_GT(row, last_row) << item << " on a row of its own, in order";
        last_row = row;
        if (digit_column < 0) digit_column = col + 8;
        EXPECT_EQ(col + 8, digit_column) << item;
    }
    // The panel's words keep their order on one row, apart from each other.
    auto weight = find(cells, l, "Gewicht: 17");
    auto age = find(cells, l, "Alter: 3");
    auto time = find(cells, l, "Zeit: 12:34:56");
    ASSERT_GE(weight.first, 0);
    ASSERT_GE(age.first, 0);
    ASSERT_GE(time.first, 0);
    EXPECT_EQ(age.first, weight.first);
    EXPECT_EQ(time.first, weight.first);
    EXPECT_GT(age.second, weight.second + 11);
    EXPECT_GT(time.second, age.second + 8);
    EXPECT_GE(find(cells, l, "Ich bin dein neues Nuppelchen!!!").first, 0);
}

TEST_F(TerminalText, LettersLeaveNoSmudgesInTheRowsBeside) {
    print_at(7, 1, 9, "Spielen");
    read();
    pc::PictureLayout l = pc::layout_picture(80, 24);
    std::vector<pc::Cell> cells = pc::sample_picture(tm.m.screen.pixels(), l);
    pc::overlay_text(tm.m.screen.pixels(), layer, l, cells);
    // Text row 7 spans pixels 48-55; picture rows of 8.33 pixels reach it
    // from above and below. Nothing of the letters may stay there.
    for (int r = 0; r < l.rows; ++r) {
        for (int c = 0; c < l.cols; ++c) {
            const pc::Cell& cell = cells[static_cast<std::size_t>(r) * l.cols + c];
            if (cell.glyph != 0) continue;
            EXPECT_EQ(cell.upper, 0) << "row " << r << " column " << c;
            EXPECT_EQ(cell.lower, 0) << "row " << r << " column " << c;
        }
    }
    EXPECT_EQ(row_text(cells, l, 6).substr(0, 7), "Spielen");
}

TEST_F(TerminalText, PictureSharingAHalfCellWithTheTextIsKept) {
    print_at(7, 1, 9, "Spielen");
    fill_box(0, 41, 319, 47, 2);  // green right above the text row
    read();
    pc::PictureLayout l = pc::layout_picture(80, 24);
    // Whatever the sampling made of it: only the overlay's doing counts here.
    std::vector<pc::Cell> cells(static_cast<std::size_t>(l.cols) * l.rows, pc::Cell{3, 3});
    pc::overlay_text(tm.m.screen.pixels(), layer, l, cells);
    // The lower half of row 5 covers pixels 45-49: green, and the top of
    // the letters. It is no smudge but picture, and stays.
    EXPECT_EQ(cells[static_cast<std::size_t>(5) * l.cols + 2], (pc::Cell{3, 3}));
    EXPECT_EQ(row_text(cells, l, 6).substr(0, 7), "Spielen");
}

}  // namespace
