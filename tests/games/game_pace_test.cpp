// The games' pace in machine time: the basket game and street hockey take
// one step per frame of the display, 70 a second; the reaction game holds
// each pose for 30 rounds of the speed count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/games/game_session.h"

namespace {

using namespace games_testing;

// The one brown pixel falling through the sky, by row.
int grain_y(const pc::IndexedImage& img) {
    // The search runs from the top and takes the first match; -1 marks a frame without a grain, or
    // an empty image.
    for (int y = 2; y < 163; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (at(img, x, y) == 6) return y;
        }
    }
    return -1;
}

TEST(GamePace, AGrainFallsOnePixelAFrame) {
    // At age 6 the basket game heads the menu, so no DOWN is needed.
    const Pet pet{6, 5, 2, 0};
    Script s;
    const double field = open_game(pet, s, 0) + GAME_READY_AFTER_S;
    s.watch(field, field + 1);
    GameRun run(pet, s, field + 1.01);
    std::vector<int> ys;
    // Starts one past frame_at(field), since the moment inside that frame may lie before `field`,
    // and watch then skips it.
    for (long k = frame_at(field) + 1; inside_frame(k) <= field + 1; ++k) {
        ys.push_back(grain_y(run.frame(k)));
    }
    // At 70.086 frames a second, the 0.993 s in which a counted frame can start hold 69 or 70 of
    // them.
    ASSERT_GE(ys.size(), 69u);
    int steps = 0;
    for (std::size_t i = 1; i < ys.size(); ++i) {
        // A pair with no grain in one of its frames says nothing about the speed and is left out.
        if (ys[i - 1] < 0 || ys[i] < 0) continue;
        EXPECT_EQ(ys[i] - ys[i - 1], 1) << "frame " << i;
        ++steps;
    }
    EXPECT_GE(steps, 50) << "most of the second's 70 steps, bar a landing";
}

// Halfway between the leftmost and rightmost pixel of colour 10, so the ball's width does not
// matter; -1 when the colour is absent.
int ball_x(const pc::IndexedImage& img) {
    int x1 = 999, x2 = -1;
    for (int y = 1; y < 170; ++y) {
        for (int x = 1; x < 319; ++x) {
            if (at(img, x, y) == 10) {
                x1 = std::min(x1, x);
                x2 = std::max(x2, x);
            }
        }
    }
    return x2 < 0 ? -1 : (x1 + x2) / 2;
}

TEST(GamePace, TheHockeyBallMovesTwoPixelsAFrame) {
    const Pet pet{7, 5, 2, 0};
    Script s;
    const double serve = open_game(pet, s, 0) + GAME_READY_AFTER_S;
    s.key(serve, "SPACE");
    s.watch(serve + 0.1, serve + 1.9);
    GameRun run(pet, s, serve + 4);
    int steps = 0;
    int was = -1;
    for (long k = frame_at(serve + 0.1) + 1; inside_frame(k) <= serve + 1.9; ++k) {
        const int x = ball_x(run.frame(k));
        ASSERT_GE(x, 0) << "frame " << k;
        if (was >= 0) {
            // The ball runs left for the whole window, so the older x is the larger.
            EXPECT_EQ(was - x, 2) << "frame " << k;
            ++steps;
        }
        was = x;
    }
    // Frame starts within 1.793 s make at least 125 frames, hence 124 pairs.
    EXPECT_GE(steps, 124);
    // The walls send the ball back every 81 steps; their tones say so too.
    std::vector<double> walls;
    for (const Tone& t : run.tones_between(serve, serve + 4)) {
        if (is_note(t, C2_HZ)) walls.push_back(t.start_s);
    }
    ASSERT_GE(walls.size(), 2u);
    // 81 steps last 1.1557 s; one step more or less would be 0.014 s off, far beyond the
    // tolerance.
    EXPECT_NEAR(walls[1] - walls[0], 81 / 70.086, 0.002);
}

struct PoseCase {
    const char* name;
    const char* speed;
    double pose_s;
};

class PoseLength : public testing::TestWithParam<PoseCase> {};

TEST_P(PoseLength, EachPoseLastsThirtyRoundsOfTheSpeedCount) {
    const Pet pet{2, 5, 2, 0};
    Script s;
    const double from = open_game(pet, s, 0) + GAME_READY_AFTER_S;
    GameRun run(pet, s, from + 4, GetParam().speed);
    std::vector<double> starts;
    for (const Tone& t : run.tones_between(from, from + 4)) {
        // Right and left poses sound different notes; taking just one of them would measure two
        // poses at a time.
        if (is_note(t, C2_HZ) || is_note(t, D2_HZ)) starts.push_back(t.start_s);
    }
    ASSERT_GE(starts.size(), 8u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i] - starts[i - 1], GetParam().pose_s, 0.002) << "pose " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, PoseLength,
                         testing::Values(PoseCase{"Speed1000", "1000", 0.3},
                                         PoseCase{"Speed500", "500", 0.15}),
                         [](const testing::TestParamInfo<PoseCase>& info) {
                             return info.param.name;
                         });

}  // namespace
