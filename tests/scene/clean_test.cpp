// The broom frame by frame: it stops beside the pet without touching it,
// takes the dropping with it, leaves nothing behind, and takes its pace from
// speed.txt at the moment it is called.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "panel/panel.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"
#include "tests/scene/animation_fixture.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

using namespace scene_test;
using testing_support::TestMachine;

// Runs in a fresh folder, where speed.txt is what the test writes.
class Broom : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.entered());
        dir_ = folder_.path();
        speed_file("1000");
    }
    void speed_file(const std::string& text) {
        std::ofstream(dir_ / "speed.txt", std::ios::binary) << text << "\r\n";
    }
    void no_speed_file() { fs::remove(dir_ / "speed.txt"); }

    testing_support::WorkingFolder folder_;
    fs::path dir_;
};

struct AgeCase {
    std::int16_t age_days;
    int turn;   // the column where the broom turns down
    int steps;  // one a frame
};

class BroomByAge : public Broom, public testing::WithParamInterface<AgeCase> {};

// The pet in its lit room, and the pixels that belong to it.
struct PetPicture {
    std::vector<std::uint8_t> picture;
    std::vector<int> pet_pixels;
};

PetPicture pet_in_room(const TestMachine& t, Pet& pet) {
    pet.draw_room();
    const auto room = t.snapshot();
    pet.draw();
    PetPicture p{t.snapshot(), {}};
    for (int i = 0; i < 64000; ++i) {
        if (p.picture[i] != room[i]) p.pet_pixels.push_back(i);
    }
    return p;
}

TEST_P(BroomByAge, SweepsTheDroppingAwayAndLeavesNothingBehind) {
    const AgeCase& c = GetParam();
    TestMachine t;
    FrameWatch watch(t);
    Pet pet;
    pet.age_days = c.age_days;
    pet.sickness = 20;  // the spots belong to the pet too
    const PetPicture before = pet_in_room(t, pet);
    show_dropping();
    ASSERT_GT(count_colour(t, 114), 50);
    int touched = 0, frames_with_broom = 0, leftmost = 999;
    watch.each_frame = [&] {
        for (int i : before.pet_pixels) touched += t.m.screen.pixels()[i] != before.picture[i];
        bool broom = false;
        for (int y = 20; y < 120; ++y) {
            for (int x = 81; x < 240; ++x) {
                const int colour = t.at(x, y);
                if (colour != 6 && colour != 0 && colour != 14) continue;
                if (before.picture[y * 320 + x] == colour) continue;
                broom = true;
                leftmost = std::min(leftmost, x);
            }
        }
        frames_with_broom += broom;
    };
    std::int16_t age = c.age_days;
    float speed = 1000;
    clean_animation(age, speed);
    EXPECT_EQ(touched, 0) << "pet pixels covered by the broom";
    EXPECT_EQ(leftmost, c.turn - 4);
    EXPECT_EQ(frames_with_broom, c.steps);
    EXPECT_EQ(t.snapshot(), before.picture) << "a trace of the broom or the dropping";
    for (int y = 109; y <= 119; ++y) {
        for (int x = c.turn - 3; x <= 239; ++x) ASSERT_EQ(t.at(x, y), 11) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Ages, BroomByAge,
                         testing::Values(AgeCase{0, 187, 117}, AgeCase{2, 187, 117},
                                         AgeCase{3, 200, 91}, AgeCase{4, 200, 91},
                                         AgeCase{5, 200, 91}, AgeCase{6, 200, 91},
                                         AgeCase{7, 207, 77}, AgeCase{30, 207, 77}),
                         [](const auto& i) { return "age_" + std::to_string(i.param.age_days); });

// The broom's pace: one step a frame at the usual speed counts, each step a
// wait of 0.038 rounds per unit of the count read from speed.txt.
TEST_F(Broom, ReadsItsSpeedFromTheFileAndHoldsIt) {
    TestMachine t;
    Pet pet;
    pet.draw_room();
    pet.draw();
    std::int16_t age = 7;
    float run_speed = 1000;
    auto sweep = [&] { return machine_seconds([&] { clean_animation(age, run_speed); }); };
    EXPECT_NEAR(sweep(), 77 / 70.086, 0.03);
    // The count is held to 20000 when read: 760 rounds, 7.6 ms a step, which
    // still fits in the frame each step waits for.
    speed_file("1000000");
    EXPECT_NEAR(sweep(), 77 / 70.086, 0.03);
    speed_file("0");  // no waits: the retrace alone paces it
    EXPECT_NEAR(sweep(), 77 / 70.086, 0.03);
    EXPECT_EQ(run_speed, 1000);
}

TEST_F(Broom, FallsBackOnTheRunsSpeedCountWhenTheFileIsGone) {
    TestMachine t;
    Pet pet;
    pet.draw_room();
    pet.draw();
    const auto before = t.snapshot();
    no_speed_file();
    std::int16_t age = 0;
    float run_speed = 1000000;
    const double seconds = machine_seconds([&] { clean_animation(age, run_speed); });
    EXPECT_NEAR(seconds, 117 * 0.38, 117 / 70.086);
    EXPECT_EQ(t.snapshot(), before);
    EXPECT_FALSE(fs::exists(dir_ / "speed.txt")) << "the broom only reads";
}

}  // namespace
