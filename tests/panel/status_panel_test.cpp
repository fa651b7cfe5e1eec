/*
 * Draws the status panel from a Panel's values and reads the result back from the screen, as
 * characters and colours for the text and as sample pixels for the icons. Drawing also writes to
 * the values: counts are brought into range, and a raised loss flag takes one icon and is cleared,
 * so the tests check the stored numbers along with the picture. Hearts and food icons share their
 * tests through Column, which names the count, the flag and the pixel check of one column. Losses
 * need two draws on the same screen, the first to put up the icons that the second must erase.
 */
#include <gtest/gtest.h>

#include <string>

#include "panel/panel.h"
#include "pet/rules.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "tests/panel/panel_values.h"
#include "tests/panel/screen_text.h"
#include "tests/support/case_names.h"
#include "tests/support/test_machine.h"

namespace {

using namespace panel_test;
using testing_support::TestMachine;

// Gives the row of the heart's point, its lowest pixel. Icons count from 1 downwards, so heart 1
// is at 30 and heart 5, the lowest, at 110.
int heart_y(int k) {
    return 10 + 20 * k;
}
// Gives the row of the bowl's rim; the heap lies above it and the bowl below.
int food_y(int k) {
    return 5 + 20 * k;
}

// Both corners belong to the area.
bool all_black(const TestMachine& t, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (t.at(x, y) != 0) return false;
        }
    }
    return true;
}

// A heart: its point, its middle, the tops of both bumps; or nothing at all.
void expect_heart(const TestMachine& t, int k, bool shown) {
    const int y = heart_y(k);
    if (!shown) {
        // The area is one pixel wider than the heart on its upper and lower sides. With 20 rows
        // from heart to heart it stays clear of the neighbours, so they can be shown while this
        // one is missing.
        EXPECT_TRUE(all_black(t, 254, y - 11, 266, y + 1)) << "heart " << k;
        return;
    }
    EXPECT_EQ(t.at(260, y), 4) << "point of heart " << k;
    EXPECT_EQ(t.at(260, y - 3), 4) << "middle of heart " << k;
    EXPECT_EQ(t.at(256, y - 7), 4) << "left side of heart " << k;
    EXPECT_EQ(t.at(258, y - 10), 4) << "left bump of heart " << k;
    EXPECT_EQ(t.at(262, y - 10), 4) << "right bump of heart " << k;
    EXPECT_EQ(t.at(255, y - 3), 0) << "beside heart " << k;
}

// A food icon: the rim's ends, the bowl, the red-orange heap.
void expect_food(const TestMachine& t, int k, bool shown) {
    const int y = food_y(k);
    if (!shown) {
        // This ends seven rows below the rim, and the next icon's heap starts well below that.
        EXPECT_TRUE(all_black(t, 272, y - 6, 288, y + 7)) << "food icon " << k;
        return;
    }
    EXPECT_EQ(t.at(274, y), 42) << "rim of icon " << k;
    EXPECT_EQ(t.at(286, y), 42) << "rim of icon " << k;
    EXPECT_EQ(t.at(280, y + 2), 42) << "bowl of icon " << k;
    EXPECT_EQ(t.at(280, y + 5), 42) << "bottom of icon " << k;
    EXPECT_EQ(t.at(280, y - 1), 41) << "heap of icon " << k;
    EXPECT_EQ(t.at(280, y - 4), 41) << "top of the heap of icon " << k;
    EXPECT_EQ(t.at(287, y), 0) << "beside icon " << k;
}

TEST(StatusPanel, MenuAndValueLine) {
    TestMachine t;
    Panel p;
    // The clock may move on during the draw, so the time is taken on both sides of it and either
    // one is accepted.
    const std::string before = time_text();
    p.draw();
    const std::string after = time_text();
    const char* menu[] = {"Essen   1", "Spielen 2", "Putzen  3", "Spritze 4", "Licht   5"};
    for (int i = 0; i < 5; ++i) {
        // The tenth cell must be blank, which shows that nothing follows the nine characters of an
        // entry.
        EXPECT_EQ(row_text(t, 5 + 2 * i, 1, 10), std::string(menu[i]) + " ");
        EXPECT_EQ(cell_colour(t, 5 + 2 * i, 1), 9);
    }
    const std::string row = row_text(t, 22);
    EXPECT_EQ(row.substr(0, 31), " Gewicht: 20   Alter: 3  Zeit: ");
    const std::string clock = row.substr(31, 8);
    EXPECT_TRUE(clock == before || clock == after) << clock;
    struct Cell {
        int col, colour;
    };
    // Labels are in 15 and values in 2. Columns 11 and 12 hold the weight, 23 the age, and 32 and
    // 39 are the ends of the clock.
    for (Cell c : {Cell{2, 15},
                   {9, 15},
                   {11, 2},
                   {12, 2},
                   {16, 15},
                   {21, 15},
                   {23, 2},
                   {26, 15},
                   {29, 15},
                   {32, 2},
                   {39, 2}}) {
        EXPECT_EQ(cell_colour(t, 22, c.col), c.colour) << "column " << c.col;
    }
    // The panel changes the text colour several times and has to leave it at 15 for whatever
    // prints next.
    EXPECT_EQ(pc::machine().text.color, 15);
}

struct ValueCase {
    std::int16_t before;
    std::int16_t weight;
    const char* from_column_10;  // columns 10-17
};

class ValueLine : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueLine, NumbersBringTheirBlanks) {
    TestMachine t;
    Panel p;
    p.weight = GetParam().before;
    p.draw();
    p.weight = GetParam().weight;
    // Nothing is cleared between the draws, so digits of the old number stay unless the new one
    // covers them. After 100, the blank behind 20 falls on column 13 and wipes out the last 0.
    // With 10000 the digits reach column 15, and the label still starts at 16.
    p.draw();
    EXPECT_EQ(row_text(t, 22, 10, 17), GetParam().from_column_10);
}

INSTANTIATE_TEST_SUITE_P(Weights, ValueLine,
                         testing::Values(ValueCase{100, 20, " 20   Al"},
                                         ValueCase{20, -5, "-5    Al"},
                                         ValueCase{20, 10000, " 10000Al"},
                                         ValueCase{1234, 999, " 999  Al"}),
                         [](const testing::TestParamInfo<ValueCase>& i) {
                             return testing_support::number_name(i.param.before) + "_then_" +
                                    testing_support::number_name(i.param.weight);
                         });

// The two columns of icons: hearts for happiness, food icons for satiety,
// each with the flag that takes its lowest icon away.
struct Column {
    const char* name;
    // Pointers to members let one test body set and read either column's value in any Panel.
    std::int16_t Panel::*count;
    std::int16_t Panel::*lose_flag;
    void (*expect_icon)(const TestMachine& t, int k, bool shown);
    int places;  // where icons are looked for, one past the most the cases show
};

const Column HEARTS{"hearts", &Panel::happiness, &Panel::lose_heart, expect_heart, 6};
const Column FOOD{"food", &Panel::satiety, &Panel::lose_food_unit, expect_food, 7};

// The other column, drawn from the panel's own count, stays whole.
void expect_other_column_whole(const TestMachine& t, const Column& c) {
    // The columns are told apart by address, so c must be HEARTS or FOOD itself; a copy of HEARTS
    // would pick HEARTS again. This is why the cases hold references.
    const Column& other = &c == &HEARTS ? FOOD : HEARTS;
    // The tests that call this change only their own column, so the other one still has its
    // default count: 5 hearts or 2 food icons.
    const Panel defaults;
    for (int k = 1; k <= defaults.*other.count; ++k) other.expect_icon(t, k, true);
}

// Hearts are held to five; food icons have no upper limit.
struct CountCase {
    const Column& column;
    std::int16_t given;
    int shown;
    // What the draw leaves in the count: 7 hearts become 5, and a negative count becomes 0 in both
    // columns.
    std::int16_t stored;
};

class IconColumn : public testing::TestWithParam<CountCase> {};

TEST_P(IconColumn, ShowsItsCountHeartsHeldToFive) {
    const CountCase& c = GetParam();
    TestMachine t;
    Panel p;
    // The member pointer is looked up first, so this reads as p.*(c.column.count).
    p.*c.column.count = c.given;
    p.draw();
    EXPECT_EQ(p.*c.column.count, c.stored);
    // The loop goes on past the shown icons, so one too many fails as well as one too few.
    for (int k = 1; k <= c.column.places; ++k) c.column.expect_icon(t, k, k <= c.shown);
}

INSTANTIATE_TEST_SUITE_P(Counts, IconColumn,
                         testing::Values(CountCase{HEARTS, 7, 5, 5}, CountCase{HEARTS, 5, 5, 5},
                                         CountCase{HEARTS, 3, 3, 3}, CountCase{HEARTS, 0, 0, 0},
                                         CountCase{HEARTS, -2, 0, 0}, CountCase{FOOD, 6, 6, 6},
                                         CountCase{FOOD, 2, 2, 2}, CountCase{FOOD, 0, 0, 0},
                                         CountCase{FOOD, -1, 0, 0}),
                         [](const testing::TestParamInfo<CountCase>& i) {
                             return std::string(i.param.column.name) + "_" +
                                    testing_support::number_name(i.param.given);
                         });

TEST(StatusPanel, SixthFoodIconHasItsRimAt125) {
    TestMachine t;
    Panel p;
    p.satiety = 6;
    p.draw();
    // 125 is 5 + 20 * 6, written out so that the place is fixed without food_y. The whole rim is
    // checked here, not just its ends.
    for (int x = 274; x <= 286; ++x) EXPECT_EQ(t.at(x, 125), 42) << x;
}

// A lost heart or food unit: the panel as it was, then the flag raised. Only
// FLAG_SET takes an icon, and the flag is cleared once it has.
struct LossCase {
    const Column& column;
    std::int16_t count;
    std::int16_t flag;
    // Nine hearts end at 4: the first draw holds them to 5 and the second takes one. An empty
    // column stays at 0 and still clears its flag.
    int shown_after;
    std::int16_t stored_after;
    // Values other than FLAG_SET, such as 0, 1 or 2, take nothing and are left as they were.
    std::int16_t flag_after;
};

class IconLoss : public testing::TestWithParam<LossCase> {};

TEST_P(IconLoss, TakesTheLowestIcon) {
    const LossCase& c = GetParam();
    TestMachine t;
    Panel p;
    p.*c.column.count = c.count;
    p.draw();
    p.*c.column.lose_flag = c.flag;
    p.draw();
    EXPECT_EQ(p.*c.column.count, c.stored_after);
    EXPECT_EQ(p.*c.column.lose_flag, c.flag_after);
    for (int k = 1; k <= c.column.places; ++k) c.column.expect_icon(t, k, k <= c.shown_after);
    expect_other_column_whole(t, c.column);
}

INSTANTIATE_TEST_SUITE_P(Flags, IconLoss,
                         testing::Values(LossCase{HEARTS, 3, FLAG_SET, 2, 2, FLAG_CLEAR},
                                         LossCase{HEARTS, 1, FLAG_SET, 0, 0, FLAG_CLEAR},
                                         LossCase{HEARTS, 0, FLAG_SET, 0, 0, FLAG_CLEAR},
                                         LossCase{HEARTS, 9, FLAG_SET, 4, 4, FLAG_CLEAR},
                                         LossCase{HEARTS, 3, FLAG_CLEAR, 3, 3, FLAG_CLEAR},
                                         LossCase{HEARTS, 3, 0, 3, 3, 0},
                                         LossCase{HEARTS, 3, 2, 3, 3, 2},
                                         LossCase{FOOD, 4, FLAG_SET, 3, 3, FLAG_CLEAR},
                                         LossCase{FOOD, 6, FLAG_SET, 5, 5, FLAG_CLEAR},
                                         LossCase{FOOD, 0, FLAG_SET, 0, 0, FLAG_CLEAR},
                                         LossCase{FOOD, 4, FLAG_CLEAR, 4, 4, FLAG_CLEAR},
                                         LossCase{FOOD, 4, 1, 4, 4, 1}),
                         [](const testing::TestParamInfo<LossCase>& i) {
                             const LossCase& c = i.param;
                             // Several cases share a column and a count, so the flag has to be in
                             // the name to keep the names unique.
                             const std::string flag = c.flag == FLAG_SET ? "set"
                                                      : c.flag == FLAG_CLEAR
                                                          ? "clear"
                                                          : testing_support::number_name(c.flag);
                             return std::string(c.column.name) + "_" +
                                    testing_support::number_name(c.count) + "_flag_" + flag;
                         });

TEST(StatusPanel, LostHeartOnAnEmptyColumnChangesNothing) {
    TestMachine t;
    Panel p;
    p.happiness = 0;
    p.draw();
    // The whole screen is compared, clock included, so both draws must show the same second.
    const auto before = t.snapshot();
    p.lose_heart = FLAG_SET;
    p.draw();
    EXPECT_EQ(p.happiness, 0);
    EXPECT_EQ(p.lose_heart, FLAG_CLEAR);
    EXPECT_EQ(t.snapshot(), before);
}

TEST(StatusPanel, StaysOutOfTheRoom) {
    TestMachine t;
    Panel p;
    // Counts above the usual and both flags in a single draw make the panel draw and erase as much
    // as it can.
    p.happiness = 9;
    p.satiety = 7;
    p.lose_heart = FLAG_SET;
    p.lose_food_unit = FLAG_SET;
    p.draw();
    for (int y = 19; y <= 161; ++y) {
        // The room is not drawn here, so any pixel that is not black came from the panel. ASSERT
        // stops at the first one instead of reporting thousands.
        for (int x = 79; x <= 241; ++x) ASSERT_EQ(t.at(x, y), 0) << x << "," << y;
    }
}

}  // namespace
