/*
 * Tests draw_circle by the pixels it leaves: the size and place of whole rings, the direction and
 * ends of arcs, and whether an outline is tight enough to hold flood_fill. Sizes are measured as
 * the box around all pixels of one colour, so each shape gets a colour of its own and
 * set_graphics_mode empties the screen between shapes. A leaking outline shows itself when the
 * fill reaches a far corner or widens the box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/pc.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::TestMachine;

struct Box {
    // Starts inside out, so the first pixel found sets all four sides. If none is found, x2 stays
    // -1, which marks an empty box.
    int x1 = 320, y1 = 200, x2 = -1, y2 = -1;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
};

Box extent_of(const TestMachine& t, int colour) {
    Box b;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (t.at(x, y) != colour) continue;
            b.x1 = std::min(b.x1, x);
            b.y1 = std::min(b.y1, y);
            b.x2 = std::max(b.x2, x);
            b.y2 = std::max(b.y2, y);
        }
    }
    return b;
}

int count_of(const TestMachine& t, int colour) {
    int n = 0;
    for (std::uint8_t p : t.snapshot()) n += p == colour;
    return n;
}

struct SizeCase {
    double r, aspect;
    int width, height;
};

TEST(Circle, SizesFollowRadiusAndAspect) {
    TestMachine t;
    // The radius holds for the longer axis. An aspect below 1 shortens the height: 20 * 0.7 is 14,
    // so 29 rows. Above 1 it shortens the width: 35 / 1.1 rounds to 32, so 65 columns.
    for (SizeCase c : {SizeCase{30, DEFAULT_ASPECT, 61, 51},
                       {20, DEFAULT_ASPECT, 41, 35},
                       {25, DEFAULT_ASPECT, 51, 43},
                       {35, 1.1, 65, 71},
                       {20, 0.7, 41, 29},
                       {10, 1.0, 21, 21},
                       {2.5, 1.0, 5, 5}}) {
        set_graphics_mode();
        // NAN stands for an angle not given, which is needed to reach the aspect behind it.
        draw_circle(160, 100, c.r, 5, NAN, NAN, c.aspect);
        Box b = extent_of(t, 5);
        EXPECT_EQ(b.width(), c.width) << c.r << " " << c.aspect;
        EXPECT_EQ(b.height(), c.height) << c.r << " " << c.aspect;
        // The two sides add up to twice the centre only if both are equally far from it.
        EXPECT_EQ(b.x1 + b.x2, 320) << "centred " << c.r;
        EXPECT_EQ(b.y1 + b.y2, 200) << "centred " << c.r;
    }
}

TEST(Circle, RadiusOneIsTheFourNeighbours) {
    TestMachine t;
    draw_circle(50, 50, 1, 3);
    // Exactly four pixels, so the centre and the diagonals stay empty.
    EXPECT_EQ(count_of(t, 3), 4);
    EXPECT_EQ(t.at(49, 50), 3);
    EXPECT_EQ(t.at(51, 50), 3);
    EXPECT_EQ(t.at(50, 49), 3);
    EXPECT_EQ(t.at(50, 51), 3);
}

// The ring must hold a fill for every size the game might use.
TEST(Circle, EveryRingIsClosed) {
    TestMachine t;
    for (double aspect : {DEFAULT_ASPECT, 1.0, 0.3, 1.1, 3.0}) {
        for (int r = 2; r <= 60; ++r) {
            set_graphics_mode();
            draw_circle(160, 100, r, 4, NAN, NAN, aspect);
            Box ring = extent_of(t, 4);
            // Starts at the centre and stops at colour 4; one gap in the ring lets it run out to
            // the screen's corner.
            flood_fill(160, 100, 9, 4);
            EXPECT_EQ(t.at(0, 0), 0) << "leak at r " << r << " aspect " << aspect;
            Box inside = extent_of(t, 9);
            // In a very flat or small ring the centre can be part of the line itself, and then
            // there is no inside to compare.
            if (inside.x2 >= 0) {
                EXPECT_GT(inside.x1, ring.x1);
                EXPECT_LT(inside.x2, ring.x2);
            }
        }
    }
}

struct ArcCase {
    double start, end;
    // The y offset grows downwards while angles turn upwards from the right, so PI / 2 is {0, -8}
    // and 3 * PI / 2 is {0, 8}.
    std::vector<std::pair<int, int>> drawn;  // offsets from the centre
    std::vector<std::pair<int, int>> not_drawn;
};

TEST(Circle, ArcsRunCounterClockwiseFromStartToEnd) {
    TestMachine t;
    // Radius 10, default aspect: 10 across, 8 up and down.
    const std::vector<ArcCase> cases = {
        {PI, 2 * PI, {{-10, 0}, {10, 0}, {0, 8}}, {{0, -8}, {-10, -1}, {10, -1}}},
        {0, PI, {{-10, 0}, {10, 0}, {0, -8}}, {{0, 8}}},
        {3 * PI / 2, 2 * PI, {{0, 8}, {10, 0}}, {{0, -8}, {-10, 0}}},
        {2 * PI, PI / 2, {{10, 0}, {0, -8}}, {{-10, 0}, {0, 8}}},
        {PI / 2, 0, {{0, -8}, {-10, 0}, {0, 8}, {10, 0}}, {{10, -1}}},  // through 0
    };
    for (const ArcCase& c : cases) {
        set_graphics_mode();
        draw_circle(100, 100, 10, 6, c.start, c.end);
        for (auto [dx, dy] : c.drawn) {
            EXPECT_EQ(t.at(100 + dx, 100 + dy), 6)
                << c.start << ".." << c.end << " " << dx << "," << dy;
        }
        for (auto [dx, dy] : c.not_drawn) {
            EXPECT_EQ(t.at(100 + dx, 100 + dy), 0)
                << c.start << ".." << c.end << " " << dx << "," << dy;
        }
    }
}

TEST(Circle, TwoHalvesMakeTheWholeRing) {
    TestMachine t;
    draw_circle(100, 100, 17, 2);
    std::vector<std::uint8_t> whole = t.snapshot();
    set_graphics_mode();
    draw_circle(100, 100, 17, 2, 0, PI);
    draw_circle(100, 100, 17, 2, PI, 2 * PI);
    // The halves must meet at both ends without a gap or an extra pixel.
    EXPECT_EQ(t.snapshot(), whole);
}

TEST(Circle, AnArcDrawnAgainIsTheSameAfterManyOthersOfItsRing) {
    TestMachine t;
    const double start = 0.3, end = 2.9;
    draw_circle(100, 100, 12, 5, start, end);
    const std::vector<std::uint8_t> first = t.snapshot();
    // Other arcs of the same ring, more of them than are kept, some sharing
    // one end with the first.
    for (int k = 0; k < 40; ++k) {
        set_graphics_mode();
        // One arc shares the start and the next the end, so an arc looked up by one angle alone
        // would come back wrong. The later starts lie beyond the end and run through 0.
        draw_circle(100, 100, 12, 5, start, end + 0.05 * (k + 1));
        draw_circle(100, 100, 12, 5, 0.1 * k, end);
        EXPECT_NE(t.snapshot(), first) << k;
    }
    set_graphics_mode();
    draw_circle(100, 100, 12, 5, start, end);
    EXPECT_EQ(t.snapshot(), first);
}

TEST(Circle, HalfDiscClosedByItsLineHoldsAFill) {
    TestMachine t;
    for (int r : {2, 4, 6, 10, 30}) {
        for (bool lower : {true, false}) {
            set_graphics_mode();
            draw_circle(160, 100, r, 42, lower ? PI : 0, lower ? 2 * PI : PI);
            draw_line(160 - r, 100, 160 + r, 100, 42);
            // The seed lies one row inside the half, next to the line. The same row on the other
            // side must stay black, which shows that the line and the arc's ends meet.
            flood_fill(160, lower ? 101 : 99, 43, 42);
            EXPECT_EQ(t.at(0, 0), 0) << "r " << r << (lower ? " lower" : " upper");
            EXPECT_EQ(t.at(160, lower ? 99 : 101), 0) << "r " << r;
        }
    }
}

TEST(Circle, HeartOfTwoLinesAndTwoArcsHoldsItsFill) {
    TestMachine t;
    for (int y : {30, 50, 110}) {
        set_graphics_mode();
        draw_line(260, y, 256, y - 7, 4);
        draw_line(260, y, 264, y - 7, 4);
        draw_circle(258, y - 8, 2, 4, 0, PI);
        draw_circle(262, y - 8, 2, 4, 0, PI);
        // The lines end at y - 7, just under the arcs' ends at y - 8, and that contact closes the
        // heart. The fill has the outline's colour, so any leak widens the box measured next.
        flood_fill(260, y - 3, 4, 4);
        Box b = extent_of(t, 4);
        EXPECT_GE(b.x1, 256) << y;
        EXPECT_LE(b.x2, 264) << y;
        EXPECT_GE(b.y1, y - 10) << y;
        EXPECT_LE(b.y2, y) << y;
        EXPECT_EQ(t.at(260, y - 3), 4);
    }
}

TEST(Circle, CrescentFillLeavesTheStar) {
    TestMachine t;
    fill_box(81, 21, 239, 119, 1);
    pset(100, 40, 14);
    // The circles cross midway between their centres, at x 109.5, about 0.23 radians from the
    // vertical. Lengthening this arc by 0.2 and shortening the next by as much makes them meet
    // there and closes the tips.
    draw_circle(105, 40, 20, 102, PI / 2 - 0.2, 3 * PI / 2 + 0.2);
    draw_circle(114, 40, 20, 102, PI / 2 + 0.2, 3 * PI / 2 - 0.2);
    flood_fill(90, 40, 102, 102);
    // The inner arc reaches left to 94, so the star at 100 lies outside the crescent, which spans
    // 85 to 94 in this row.
    EXPECT_EQ(t.at(100, 40), 14);
    EXPECT_EQ(t.at(150, 40), 1);
    EXPECT_EQ(t.at(88, 40), 102);
    Box b = extent_of(t, 102);
    EXPECT_GE(b.x1, 85);
    EXPECT_LE(b.y2, 57);
    EXPECT_GE(b.y1, 23);
}

TEST(Circle, MissingAnglesMeanAFullTurn) {
    TestMachine t;
    draw_circle(100, 100, 12, 2);
    std::vector<std::uint8_t> whole = t.snapshot();
    set_graphics_mode();
    // 0 and 2 * PI point the same way but must give the whole ring, not a single point.
    draw_circle(100, 100, 12, 2, 0, 2 * PI);
    EXPECT_EQ(t.snapshot(), whole);
}

}  // namespace
