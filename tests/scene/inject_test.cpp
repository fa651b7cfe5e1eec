// The syringe frame by frame: down to the pet's outline, the push, back up,
// and nothing of it left; the pet itself is touched at most where its own
// redraw afterwards puts it right.
#include <gtest/gtest.h>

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

struct AgeCase {
    std::int16_t age_days;
    int target;  // the needle comes to rest one row below this
};

class Syringe : public testing::TestWithParam<AgeCase> {};

TEST_P(Syringe, ComesDownToThePetPushesAndLeavesNothing) {
    const AgeCase& c = GetParam();
    TestMachine t;
    FrameWatch watch(t);
    Pet pet;
    pet.age_days = c.age_days;
    pet.sickness = 20;
    pet.draw_room();
    const auto room = t.snapshot();
    pet.draw();
    const auto before = t.snapshot();
    int lowest_needle = 0, frames = 0, medicine_frames = 0;
    watch.each_frame = [&] {
        ++frames;
        for (int y = 20; y < 120; ++y) {
            if (t.at(170, y) == 7 && t.at(169, y) != 7) lowest_needle = std::max(lowest_needle, y);
        }
        for (int x = 186; x <= 219 && medicine_frames < frames; ++x) {
            for (int y = 20; y < 120; ++y) {
                if (t.at(x, y) == 13) {
                    ++medicine_frames;
                    break;
                }
            }
        }
    };
    std::int16_t age = c.age_days;
    float speed = 1000;
    inject_animation(age, speed);
    EXPECT_EQ(lowest_needle, c.target + 1) << "the needle's tip at (170, t + 1)";
    const int down = c.target - 30 + 1, up = down;
    EXPECT_GE(frames, down + 11 + up) << "one step a frame";
    EXPECT_GT(medicine_frames, down + 11) << "medicine in the barrel down and back up";
    // Nothing of the syringe is left and the room is as it was; the needle's
    // tip may have grazed the pet's outline, in sky colour, and nowhere else.
    int room_changed = 0, pet_changed = 0;
    for (int i = 0; i < 64000; ++i) {
        const int now = t.m.screen.pixels()[i];
        if (now == before[i]) continue;
        const bool on_the_pet = room[i] != before[i];
        if (!on_the_pet) ++room_changed;
        if (on_the_pet) ++pet_changed;
        EXPECT_EQ(now, 11) << "at " << i % 320 << "," << i / 320;
    }
    EXPECT_EQ(room_changed, 0);
    EXPECT_LE(pet_changed, 1);
    // The care loop then draws the pet anew, healed: the picture is that of
    // a healed pet in a fresh room.
    pet.sickness = 0;
    pet.draw();
    const auto after = t.snapshot();
    Pet healed;
    healed.age_days = c.age_days;
    healed.draw_room();
    healed.draw();
    EXPECT_EQ(after, t.snapshot());
}

INSTANTIATE_TEST_SUITE_P(Ages, Syringe,
                         testing::Values(AgeCase{0, 85}, AgeCase{2, 85}, AgeCase{3, 55},
                                         AgeCase{4, 55}, AgeCase{5, 38}, AgeCase{6, 38},
                                         AgeCase{7, 37}, AgeCase{30, 37}),
                         [](const auto& i) { return "age_" + std::to_string(i.param.age_days); });

}  // namespace
