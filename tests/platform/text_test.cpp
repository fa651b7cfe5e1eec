#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "platform/devices/palette.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::TestMachine;

// Whether the cell at text row r, column c (1-based) shows glyph `code` in
// `colour` on black, pixel for pixel.
::testing::AssertionResult shows(const TestMachine& t, int r, int c, std::uint8_t code,
                                 int colour) {
    const auto& font = pc::font_8x8();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool on = font[code * 8 + y] & (0x80 >> x);
            int want = on ? colour : 0;
            int got = t.at((c - 1) * 8 + x, (r - 1) * 8 + y);
            if (got != want) {
                return ::testing::AssertionFailure()
                       << "cell " << r << "," << c << " pixel " << x << "," << y << " is " << got
                       << ", want " << want;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(TextLayer, GlyphInTextColourOnBlackCell) {
    TestMachine t;
    fill_box(0, 0, 319, 199, 3);  // the rest of the cell turns black
    set_text_color(14);
    locate(3, 5);
    print_text("A", false);
    EXPECT_TRUE(shows(t, 3, 5, 'A', 14));
    EXPECT_EQ(t.at(47, 16), 3);  // the next cell is untouched
    EXPECT_EQ(t.m.text.col, 6);
}

TEST(TextLayer, SourceTextReachesTheScreenAsCodePage437) {
    TestMachine t;
    print_text("Ä", false);
    EXPECT_TRUE(shows(t, 1, 1, 0x8E, 15));
    EXPECT_EQ(t.m.text.col, 2);
}

TEST(TextLayer, SetGraphicsModeRestoresWhiteAndHome) {
    TestMachine t;
    set_text_color(4);
    locate(10, 10);
    set_graphics_mode();
    print_text("x", false);
    EXPECT_TRUE(shows(t, 1, 1, 'x', 15));
}

TEST(TextLayer, PastColumnFortyTheCursorWaitsThenWraps) {
    TestMachine t;
    locate(5, 39);
    print_text("ab", false);
    EXPECT_TRUE(shows(t, 5, 40, 'b', 15));
    EXPECT_TRUE(shows(t, 6, 1, ' ', 15));  // nothing wrapped yet
    print_text("c", false);
    EXPECT_TRUE(shows(t, 6, 1, 'c', 15));
}

TEST(TextLayer, LineEndAtColumnFortyLeavesNoEmptyRow) {
    TestMachine t;
    locate(5, 1);
    print_text(std::string(40, 'x'), true);
    print_text("y", false);
    EXPECT_TRUE(shows(t, 6, 1, 'y', 15));
}

TEST(TextLayer, LineEndGoesToColumnOneOfTheNextRow) {
    TestMachine t;
    locate(7, 12);
    print_text("hi", true);
    print_text("z", false);
    EXPECT_TRUE(shows(t, 8, 1, 'z', 15));
}

TEST(TextLayer, RowsOneToTwentyFourScrollAndRowTwentyFiveStays) {
    TestMachine t;
    locate(2, 1);
    print_text("B", false);
    locate(25, 3);
    print_text("S", false);
    locate(24, 1);
    print_text("L", true);  // passes row 24: everything above moves up
    EXPECT_TRUE(shows(t, 1, 1, 'B', 15));
    EXPECT_TRUE(shows(t, 23, 1, 'L', 15));
    EXPECT_TRUE(shows(t, 24, 1, ' ', 15));
    EXPECT_TRUE(shows(t, 25, 3, 'S', 15));
    EXPECT_EQ(t.m.text.row, 24);
    EXPECT_EQ(t.m.text.col, 1);
}

TEST(TextLayer, WrapOnRowTwentyFourScrollsToo) {
    TestMachine t;
    locate(24, 40);
    print_text("pq", false);
    EXPECT_TRUE(shows(t, 23, 40, 'p', 15));
    EXPECT_TRUE(shows(t, 24, 1, 'q', 15));
}

TEST(TextLayer, LineEndOnRowTwentyFiveStaysThereAndScrollsNothing) {
    TestMachine t;
    locate(1, 1);
    print_text("T", false);
    locate(25, 5);
    print_text("R", true);
    print_text("s", false);
    EXPECT_TRUE(shows(t, 1, 1, 'T', 15));
    EXPECT_TRUE(shows(t, 25, 1, 's', 15));
    EXPECT_TRUE(shows(t, 25, 5, 'R', 15));
}

struct NumberCase {
    double v;
    const char* text;
};

TEST(TextLayer, NumbersAsBasicPrintsThem) {
    const NumberCase cases[] = {
        {20, " 20 "},
        {-5, "-5 "},
        {0, " 0 "},
        {0.5, " .5 "},
        {-0.25, "-.25 "},
        {1000, " 1000 "},
        {10000, " 10000 "},
        {3.14159265, " 3.141593 "},
        {1234567, " 1234567 "},
        {9999999, " 9999999 "},
        {1e7, " 1E+07 "},
        {12345678, " 1.234568E+07 "},
        {0.1, " .1 "},
        {20.1, " 20.1 "},
        {1e-7, " .0000001 "},
        {0.0000001234, " 1.234E-07 "},
        {0.001, " .001 "},
        {0.0123, " .0123 "},
        {-1e-8, "-1E-08 "},
        {53999.5, " 53999.5 "},
        {86399.99, " 86399.99 "},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(number_text(c.v), c.text) << c.v;
    // Asked again, in turn with more values than are remembered, and with
    // the same value again at once, each still gets its own text.
    for (int round = 0; round < 3; ++round) {
        for (const NumberCase& c : cases) {
            EXPECT_EQ(number_text(c.v), c.text) << c.v;
            EXPECT_EQ(number_text(c.v), c.text) << c.v;
        }
        for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
            EXPECT_EQ(number_text(it->v), it->text) << it->v;
        }
    }
    EXPECT_EQ(number_text(-0.0), " 0 ");
    EXPECT_EQ(number_text(std::nan("")), " 0 ");
}

TEST(TextLayer, PrintNumberWritesItsText) {
    TestMachine t;
    locate(22, 10);
    print_number(-5, true);
    EXPECT_TRUE(shows(t, 22, 10, '-', 15));
    EXPECT_TRUE(shows(t, 22, 11, '5', 15));
    EXPECT_TRUE(shows(t, 22, 12, ' ', 15));
    EXPECT_EQ(t.m.text.row, 23);
}

}  // namespace
