// The hatching frame by frame: one egg at a time while it rocks, the shell
// top rising, and the room left exactly as the light drew it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"
#include "tests/scene/animation_fixture.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/test_machine.h"

namespace {

using namespace scene_test;
using testing_support::TestMachine;

constexpr Box UPPER_EGG{129, 55, 189, 105};
constexpr Box LOWER_EGG{129, 68, 189, 118};
// The egg, the crack and the shell at its highest.
constexpr Box HATCHING_BOX{129, 35, 189, 119};

// Where the egg's pixels (outline and white) are in this frame.
struct EggPixels {
    int count = 0;
    Box bounds{999, 999, -1, -1};
    bool inside(const Box& b) const {
        return count > 0 && b.x1 <= bounds.x1 && bounds.x2 <= b.x2 && b.y1 <= bounds.y1 &&
               bounds.y2 <= b.y2;
    }
};

EggPixels egg_pixels(const TestMachine& t) {
    EggPixels e;
    for (int y = 21; y < 160; ++y) {
        for (int x = 81; x < 240; ++x) {
            const int c = t.at(x, y);
            if (c != 0 && c != 15) continue;
            ++e.count;
            e.bounds = {std::min(e.bounds.x1, x), std::min(e.bounds.y1, y),
                        std::max(e.bounds.x2, x), std::max(e.bounds.y2, y)};
        }
    }
    return e;
}

class Hatching : public testing::TestWithParam<float> {};

TEST_P(Hatching, LeavesTheRoomExactlyAsTheLightDrewIt) {
    TestMachine t;
    Sprite egg = prepared_egg();
    float lights_out = FLAG_CLEAR;
    draw_light(lights_out);
    const auto room = t.snapshot();
    float speed = GetParam();
    hatch_animation(egg, speed);
    EXPECT_EQ(changed_pixels(room, t.snapshot(), ROOM_FRAME, true), 0);
    EXPECT_EQ(t.snapshot(), room);
    EXPECT_EQ(speed, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Speeds, Hatching, testing::Values(1000.0f, 0.0f, 333.0f, 5000.0f),
                         [](const auto& i) { return "speed_" + std::to_string(int(i.param)); });

TEST(Hatching, ShowsOneEggAtATimeWhileItRocks) {
    TestMachine t;
    FrameWatch watch(t);
    Sprite egg = prepared_egg();
    float lights_out = FLAG_CLEAR;
    draw_light(lights_out);
    const auto room = t.snapshot();
    int upper = 0, lower = 0, ups = 0, downs = 0, elsewhere = 0, outside_box = 0;
    char last = ' ';
    watch.each_frame = [&] {
        outside_box += changed_pixels(room, t.snapshot(), HATCHING_BOX, false);
        if (watch.tones.size() > 20) return;  // the first tap: the crack has begun
        const EggPixels e = egg_pixels(t);
        if (e.count == 0) return;
        if (e.inside(UPPER_EGG)) {
            ++upper;
            if (last == 'l') ++ups;
            last = 'u';
        } else if (e.inside(LOWER_EGG)) {
            ++lower;
            if (last == 'u') ++downs;
            last = 'l';
        } else {
            ++elsewhere;
        }
    };
    float speed = 1000;
    hatch_animation(egg, speed);
    EXPECT_EQ(elsewhere, 0) << "frames showing more than one egg";
    EXPECT_EQ(downs, 10);
    EXPECT_EQ(ups, 9);
    EXPECT_GT(upper, 100);
    EXPECT_GT(lower, 100);
    EXPECT_EQ(outside_box, 0) << "pixels changed outside the egg's place";
}

// Each step of the lifting waits for the retrace, so the shell rises a pixel
// a frame, also when a speed count of 0 makes every wait empty.
class ShellTop : public testing::TestWithParam<float> {};

TEST_P(ShellTop, RisesAPixelAFrame) {
    TestMachine t;
    FrameWatch watch(t);
    Sprite egg = prepared_egg();
    float lights_out = FLAG_CLEAR;
    draw_light(lights_out);
    std::vector<int> tops;
    watch.each_frame = [&] {
        if (watch.tones.size() < 33) return;  // after the last tap
        const EggPixels e = egg_pixels(t);
        // The lower half stays at rows 92 to 118 while the top lifts off.
        if (e.count > 0 && e.bounds.y1 < 68) tops.push_back(e.bounds.y1);
    };
    float speed = GetParam();
    hatch_animation(egg, speed);
    ASSERT_FALSE(tops.empty());
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i], tops[i - 1] - 1) << i;
    EXPECT_EQ(tops.back(), 35) << "the shell at height 60, its top 25 higher";
}

INSTANTIATE_TEST_SUITE_P(Speeds, ShellTop, testing::Values(1000.0f, 0.0f),
                         [](const auto& i) { return "speed_" + std::to_string(int(i.param)); });

TEST(Hatching, KnocksAndTapsAsTheEggRocksAndCracks) {
    TestMachine t;
    Sprite egg = prepared_egg();
    float lights_out = FLAG_CLEAR;
    draw_light(lights_out);
    float speed = 1000;
    hatch_animation(egg, speed);
    const auto& tones = t.frontend.tones;
    ASSERT_EQ(tones.size(), 33u);
    const double D1 = 440.0 * std::pow(2.0, -31.0 / 12), C1 = 440.0 * std::pow(2.0, -33.0 / 12);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_NEAR(tones[i].freq_hz, i % 2 == 0 ? D1 : C1, 0.01) << "knock " << i;
        EXPECT_NEAR(tones[i].duration_us, 58333, 2) << "knock " << i;
    }
    for (std::size_t i = 20; i < 33; ++i) {
        EXPECT_NEAR(tones[i].freq_hz, C1, 0.01) << "tap " << i - 20;
        EXPECT_NEAR(tones[i].duration_us, 43750, 2) << "tap " << i - 20;
    }
}

}  // namespace
