#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pc.h"
#include "tests/support/case_names.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::TestMachine;

TEST(FloodFill, FillsTheWholeScreenThroughOtherColours) {
    TestMachine t;
    pset(10, 10, 7);
    fill_box(100, 100, 120, 120, 3);
    flood_fill(1, 1, 11, 11);
    for (std::uint8_t p : t.snapshot()) ASSERT_EQ(p, 11);
}

TEST(FloodFill, StopsAtTheBorderAndDoesNotLeakThroughDiagonals) {
    TestMachine t;
    // A diamond of 8-connected lines: a 4-connected fill must stay inside.
    draw_line(50, 30, 70, 50, 4);
    draw_line(70, 50, 50, 70, 4);
    draw_line(50, 70, 30, 50, 4);
    draw_line(30, 50, 50, 30, 4);
    flood_fill(50, 50, 9, 4);
    EXPECT_EQ(t.at(50, 50), 9);
    EXPECT_EQ(t.at(50, 31), 9);
    EXPECT_EQ(t.at(50, 30), 4);
    EXPECT_EQ(t.at(50, 29), 0);
    EXPECT_EQ(t.at(29, 50), 0);
    EXPECT_EQ(t.at(40, 39), 0);  // just outside an edge
    EXPECT_EQ(t.at(0, 0), 0);
}

TEST(FloodFill, PassesThroughPixelsAlreadyOfTheFillColour) {
    TestMachine t;
    draw_box(10, 10, 40, 40, 4);
    draw_line(25, 11, 25, 39, 9);  // a wall of the fill colour is no border
    flood_fill(15, 25, 9, 4);
    EXPECT_EQ(t.at(35, 25), 9);
    EXPECT_EQ(t.at(5, 5), 0);
}

TEST(FloodFill, FillWithTheBorderColourSealsItself) {
    TestMachine t;
    draw_circle(100, 100, 1, 40);
    flood_fill(100, 100, 40, 40);
    EXPECT_EQ(t.at(100, 100), 40);
    EXPECT_EQ(t.at(101, 101), 0);
}

TEST(FloodFill, SeedOnTheBorderOrOffScreenChangesNothing) {
    TestMachine t;
    draw_box(10, 10, 40, 40, 4);
    std::vector<std::uint8_t> before = t.snapshot();
    flood_fill(10, 20, 9, 4);
    flood_fill(-1, 20, 9, 4);
    flood_fill(20, 200, 9, 4);
    EXPECT_EQ(t.snapshot(), before);
}

TEST(FloodFill, BlackFillRemovesAConnectedShape) {
    TestMachine t;
    fill_box(20, 20, 30, 30, 4);
    pset(31, 25, 6);  // touching: goes too
    pset(40, 40, 6);  // apart: stays
    flood_fill(25, 25, 0, 0);
    EXPECT_EQ(t.at(25, 25), 0);
    EXPECT_EQ(t.at(31, 25), 0);
    EXPECT_EQ(t.at(40, 40), 6);
}

// The fill against the plainest 4-neighbour fill there is, on screens
// whose borders run across the whole width and height, in and out of the
// fill's own blocks of work, with pixels of the fill colour strewn about.
std::vector<std::uint8_t> plain_fill(std::vector<std::uint8_t> px, int x, int y, int fill,
                                     int border) {
    if (px[y * 320 + x] == border) return px;
    std::vector<bool> seen(px.size());
    std::vector<int> todo = {y * 320 + x};
    seen[todo[0]] = true;
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        px[i] = static_cast<std::uint8_t>(fill);
        int cx = i % 320, cy = i / 320;
        const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
        for (auto [nx, ny] : next) {
            if (nx < 0 || nx >= 320 || ny < 0 || ny >= 200) continue;
            int j = ny * 320 + nx;
            if (seen[j] || px[j] == border) continue;
            seen[j] = true;
            todo.push_back(j);
        }
    }
    return px;
}

struct ScreenCase {
    const char* name;
    int border_per_mille;  // how much of the screen is border
    int fill_per_mille;    // how much already has the fill colour
    bool walls;            // long walls with gaps, across the screen
    int seed_x, seed_y;
};

class FillAgainstPlainFill : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FillAgainstPlainFill, FillsExactlyTheSamePixels) {
    const ScreenCase& c = GetParam();
    TestMachine t;
    constexpr int BORDER = 4, FILL = 9;
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % 1000;
    };
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            int v = static_cast<int>(next());
            int colour = v < c.border_per_mille                      ? BORDER
                         : v < c.border_per_mille + c.fill_per_mille ? FILL
                                                                     : (x + y) % 3;
            if (c.walls && ((x % 61 == 0 && y % 50 != 7) || (y % 23 == 0 && x % 97 != 3)))
                colour = BORDER;
            pset(x, y, colour);
        }
    }
    pset(c.seed_x, c.seed_y, 1);
    std::vector<std::uint8_t> expected = plain_fill(t.snapshot(), c.seed_x, c.seed_y, FILL, BORDER);
    flood_fill(c.seed_x, c.seed_y, FILL, BORDER);
    std::vector<std::uint8_t> got = t.snapshot();
    int wrong = 0;
    for (std::size_t i = 0; i < got.size(); ++i) wrong += got[i] != expected[i];
    EXPECT_EQ(wrong, 0);
    // The same fill again finds nothing more to do.
    flood_fill(c.seed_x, c.seed_y, FILL, BORDER);
    EXPECT_EQ(t.snapshot(), got);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FillAgainstPlainFill,
    ::testing::Values(ScreenCase{"open_screen_from_the_middle", 0, 0, false, 160, 100},
                      ScreenCase{"sparse_dots_from_a_corner", 100, 50, false, 0, 0},
                      ScreenCase{"dense_dots_near_the_percolation_limit", 400, 0, false, 200, 150},
                      ScreenCase{"walls_with_gaps", 30, 100, true, 63, 1},
                      ScreenCase{"walls_and_much_fill_colour", 50, 400, true, 319, 199},
                      ScreenCase{"walls_at_a_block_edge", 0, 0, true, 64, 120}),
    testing_support::NameField{});

}  // namespace
