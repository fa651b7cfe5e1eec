// Where the terminal puts the picture and the line of words beside it, and
// when it is too small to play in at all.
#include "platform/frontends/terminal/terminal_status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlanCase {
    const char* name;
    int cols, rows;
    bool want_line;
    bool too_small;
    int line_row;
    bool line_on_picture;
    int picture_rows;  // 0: no picture
};

const PlanCase PLANS[] = {
    // 80x24 cannot spare a row: the texts would no longer fit.
    {"Classic80x24", 80, 24, false, false, 23, true, 24},
    {"Classic80x24WithReport", 80, 24, true, false, 23, true, 24},
    // A picture of 40 rows keeps its texts with one row less.
    {"Medium120x40", 120, 40, false, false, 39, true, 40},
    {"Medium120x40WithReport", 120, 40, true, false, 39, false, 39},
    {"Large200x70WithReport", 200, 70, true, false, 69, false, 69},
    // A tall terminal has rows free below the picture.
    {"Tall80x50", 80, 50, true, false, 49, false, 30},
    // Full resolution stays full: the line goes over its last row.
    {"Full320x120WithReport", 320, 120, true, false, 119, true, 120},
    {"Full330x130WithReport", 330, 130, true, false, 129, false, 120},
    // The smallest that plays, and the sizes below it.
    {"Smallest63x24", 63, 24, false, false, 23, true, 24},
    {"Narrow62x24", 62, 24, true, true, 12, false, 0},
    {"Tiny40x12", 40, 12, true, true, 6, false, 0},
    {"OneRow", 80, 1, true, true, -1, false, 0},
};

class TerminalPlanning : public ::testing::TestWithParam<PlanCase> {};

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPlanning, ::testing::ValuesIn(PLANS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TerminalPlanning, TheLineBesideThePictureAndThePictureKeepingItsTexts) {
    const PlanCase& c = GetParam();
    pc::TerminalPlan p = pc::plan_terminal(c.cols, c.rows, c.want_line);
    EXPECT_EQ(p.too_small, c.too_small);
    EXPECT_EQ(p.line_row, c.line_row);
    EXPECT_EQ(p.line_on_picture, c.line_on_picture);
    EXPECT_EQ(p.picture.rows, c.picture_rows);
    EXPECT_EQ(p.picture.term_cols, c.cols);
    EXPECT_EQ(p.picture.term_rows, c.rows);
    if (p.too_small) {
        EXPECT_EQ(p.picture.cols, 0);
        EXPECT_GE(p.too_small_row, 0);
        EXPECT_NE(p.too_small_row, p.line_row);
        return;
    }
    EXPECT_LE(p.picture.top + p.picture.rows, c.rows);
    if (!p.line_on_picture) {
        const bool beside =
            p.line_row < p.picture.top || p.line_row >= p.picture.top + p.picture.rows;
        EXPECT_TRUE(beside) << "a free row, not one of the picture's";
    }
    if (c.picture_rows < 120) {
        EXPECT_GE(p.picture.rows, pc::MIN_TEXT_ROWS);
    }
}

TEST(TerminalPlanText, TooSmallNamesTheSmallestSizeThatPlays) {
    EXPECT_EQ(pc::smallest_terminal(), "63×24");
    EXPECT_EQ(pc::too_small_text(40, 12), "Terminal zu klein: 40×12 (ab 63×24)");
    // One column fewer and the picture loses a row.
    EXPECT_FALSE(pc::plan_terminal(63, 24, false).too_small);
    EXPECT_TRUE(pc::plan_terminal(62, 24, false).too_small);
}

TEST(TerminalPlanText, ALongLineIsCutVisibly) {
    EXPECT_EQ(pc::fit_line("Bild 4:3", 20), U"Bild 4:3");
    EXPECT_EQ(pc::fit_line("Der Stand für später", 10), U"Der Stand…");
    EXPECT_EQ(pc::fit_line("abc", 0), U"");
}

}  // namespace
