// The game's texts over a shrunk terminal picture: which cells of the text
// layer still stand as characters, and where they are written.
#include "platform/frontends/terminal/terminal_text.h"

#include <gtest/gtest.h>

#include <string>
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
        pc::read_text_rows(tm.m.screen.data(), 0, TEXT_ROWS - 1, layer);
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

TEST_F(TerminalText, WordsStayWholeAt80x24AndKeepTheirPlaces) {
    print_at(2, 3, 15, "Ich bin dein neues Nuppelchen!!!");
    print_at(5, 1, 9, "Essen   1");
    print_at(22, 2, 15, "Gewicht: 17");
    read();
    pc::PictureLayout l = pc::layout_picture(80, 24);  // 64 columns: 1.6 a text column
    std::vector<pc::Cell> cells(static_cast<std::size_t>(l.cols) * l.rows, pc::Cell{3, 3});
    pc::overlay_text(tm.m.screen.data(), layer, l, cells);
    // Row 2 starts at column 3: its first letter's middle is 20 pixels in,
    // in the picture's fifth column.
    EXPECT_EQ(row_text(cells, l, 1).substr(4, 32), "Ich bin dein neues Nuppelchen!!!");
    // Runs apart by more than one blank keep their distance: the "1" at
    // column 9 of the text stands where its pixels stood.
    std::string menu = row_text(cells, l, 4);
    EXPECT_EQ(menu.substr(0, 5), "Essen");
    EXPECT_EQ(menu[13], '1') << menu;
    EXPECT_EQ(menu.substr(5, 3), "   ") << "black under the run's text";
    EXPECT_EQ(menu.substr(8, 5), ".....") << "between runs the picture stays";
    // Row 22's middle, pixel 172, falls in picture row 20 of 24.
    EXPECT_EQ(row_text(cells, l, 20).substr(2, 11), "Gewicht: 17");
    // Rows without text keep the picture.
    EXPECT_EQ(row_text(cells, l, 10), std::string(l.cols, '.'));
    // The run's colour goes with every letter.
    EXPECT_EQ(cells[static_cast<std::size_t>(4) * l.cols].ink, 9);
}

TEST_F(TerminalText, LettersLeaveNoSmudgesInTheRowsBeside) {
    print_at(7, 1, 9, "Spielen");
    read();
    pc::PictureLayout l = pc::layout_picture(80, 24);
    std::vector<pc::Cell> cells = pc::sample_picture(tm.m.screen.data(), l);
    pc::overlay_text(tm.m.screen.data(), layer, l, cells);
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
    pc::overlay_text(tm.m.screen.data(), layer, l, cells);
    // The lower half of row 5 covers pixels 45-49: green, and the top of
    // the letters. It is no smudge but picture, and stays.
    EXPECT_EQ(cells[static_cast<std::size_t>(5) * l.cols + 2], (pc::Cell{3, 3}));
    EXPECT_EQ(row_text(cells, l, 6).substr(0, 7), "Spielen");
}

}  // namespace
