// The screen wipe: each effect paints the screen and paints it away, and the
// wipe ends on a cleared screen with the cursor home; the three effects come
// about equally often; the curtain is seen running down the screen.
#include "scene/wipe.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"
#include "tests/scene/animation_fixture.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/test_machine.h"

namespace {

using namespace scene_test;
using testing_support::TestMachine;

// Something to wipe away: the room with the pet, and text outside it.
void draw_something() {
    Pet pet;
    pet.draw_room();
    pet.draw();
    locate(22, 2);
    print_text("Gewicht: 20", false);
}

bool all_black(const TestMachine& t) {
    return count_colour(t, 0) == 64000;
}

struct EffectCase {
    void (*effect)(float&);
    float speed;
    std::string name;
};

class Effect : public testing::TestWithParam<EffectCase> {};

TEST_P(Effect, PaintsTheScreenAndPaintsItAwayInBlack) {
    TestMachine t;
    FrameWatch watch(t);
    draw_something();
    int most_colours = 0;
    watch.each_frame = [&] {
        std::array<bool, 256> seen{};
        int n = 0;
        for (int i = 0; i < 64000; ++i) {
            if (!seen[t.m.screen.pixels()[i]]) ++n;
            seen[t.m.screen.pixels()[i]] = true;
        }
        most_colours = std::max(most_colours, n);
    };
    float speed = GetParam().speed;
    GetParam().effect(speed);
    EXPECT_TRUE(all_black(t)) << count_colour(t, 0) << " black pixels";
    EXPECT_GT(most_colours, 50) << "the palette's ramps on the way";
    EXPECT_EQ(speed, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, Effect,
    testing::Values(EffectCase{wipe_rainbow_frames, 1000, "rainbow_frames"},
                    EffectCase{wipe_fans, 1000, "fans"},
                    EffectCase{wipe_rippled_curtain, 1000, "rippled_curtain"},
                    EffectCase{wipe_rainbow_frames, 0, "rainbow_frames_no_waits"},
                    EffectCase{wipe_fans, 0, "fans_no_waits"},
                    EffectCase{wipe_rippled_curtain, 0, "rippled_curtain_no_waits"}),
    [](const auto& i) { return i.param.name; });

// Each effect has a length of its own at the usual speed count: the frames
// wait 202 times a full speed count, the fans 804 times a tenth, the
// curtain sets 135 462 single pixels. That tells them apart.
int effect_by_length(double seconds) {
    if (seconds > 1.5) return 1;
    if (seconds > 0.6) return 2;
    return 3;
}

TEST(ScreenWipe, EndsOnAClearedScreenWithTheCursorHome) {
    TestMachine t;
    std::array<int, 4> seen{};
    for (int call = 0; call < 40; ++call) {
        draw_something();
        ASSERT_NE(t.m.text.row, 1);
        float speed = 1000;
        const double seconds = machine_seconds([&] { screen_wipe(speed); });
        ++seen[effect_by_length(seconds)];
        EXPECT_TRUE(all_black(t)) << "call " << call;
        EXPECT_EQ(t.m.text.row, 1);
        EXPECT_EQ(t.m.text.col, 1);
    }
    for (int effect : {1, 2, 3}) EXPECT_GT(seen[effect], 0) << "effect " << effect;
}

// Each call seeds the generator from the clock, so a wipe at another moment
// may well bring another effect. Over 300 calls, each seeded where the last
// one ended, each of the three should come about a third of the time; with
// 100 expected, 60 to 140 is more than four standard deviations either way.
TEST(ScreenWipe, TheThreeEffectsComeAboutEquallyOften) {
    TestMachine t;
    std::array<int, 4> seen{};
    for (int call = 0; call < 300; ++call) {
        float speed = 1000;
        ++seen[effect_by_length(machine_seconds([&] { screen_wipe(speed); }))];
    }
    for (int effect : {1, 2, 3}) {
        EXPECT_GE(seen[effect], 60) << "effect " << effect;
        EXPECT_LE(seen[effect], 140) << "effect " << effect;
    }
}

// The curtain has hardly any waits; the cost of each drawing call paces it,
// so the display shows it partway down in frame after frame.
TEST(ScreenWipe, TheCurtainIsSeenRunningDownTheScreen) {
    TestMachine t;
    FrameWatch watch(t);
    draw_something();
    std::vector<int> edges;  // the lowest row the coloured curtain has reached
    bool down = false;       // the coloured curtain has reached the bottom
    watch.each_frame = [&] {
        if (down) return;
        int edge = -1;
        for (int y = 1; y < 200; ++y) {
            int own = 0;  // row y in colour y (row 0's own colour is black)
            for (int x = 0; x < 320; ++x) own += t.at(x, y) == y;
            if (own > 200) edge = y;
        }
        if (edge == 199) down = true;
        if (edge > 0 && edge < 199) edges.push_back(edge);
    };
    float speed = 1000;
    wipe_rippled_curtain(speed);
    EXPECT_GE(edges.size(), 10u) << "frames showing the curtain partway";
    for (std::size_t i = 1; i < edges.size(); ++i) EXPECT_GT(edges[i], edges[i - 1]);
    EXPECT_TRUE(all_black(t));
}

}  // namespace
