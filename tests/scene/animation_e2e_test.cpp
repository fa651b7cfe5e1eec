// The grown figures and the animations as a player sees them in real runs:
// screenshots of each stage, the hatching of a first start with its knocks
// and taps, the broom and the syringe after keys "3" and "4", and the wipe
// on leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "scene/scene.h"
#include "tests/scene/pet_run.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace {

using namespace testing_support;
using scene_test::Box;
using scene_test::PetRun;
using scene_test::Shot;

// The room inside its frame, below the text rows the pet speaks in.
constexpr Box ROOM_INSIDE{81, 24, 239, 159};

// Ages and states the screenshots show; a pet that neither hungers nor
// digests (fed 3), so nothing else happens while it is watched.
Record pet_of(int age_days, double sickness = 0) {
    Record r;
    r.age_days = age_days;
    r.satiety = 3;
    r.happiness = 5;
    r.sickness = sickness;
    return r;
}

int lowest_row(const Shot& s, int c, const Box& b) {
    int row = -1;
    for (int y = b.y1; y <= b.y2; ++y) {
        for (int x = b.x1; x <= b.x2; ++x) {
            if (s.at(x, y) == c) row = y;
        }
    }
    return row;
}

int highest_row(const Shot& s, std::initializer_list<int> colours, const Box& b) {
    for (int y = b.y1; y <= b.y2; ++y) {
        for (int x = b.x1; x <= b.x2; ++x) {
            for (int c : colours) {
                if (s.at(x, y) == c) return y;
            }
        }
    }
    return -1;
}

struct Pixel {
    int x, y, colour;
};

struct StageCase {
    int age_days;
    double sickness;
    std::vector<Pixel> pixels;
    int feet;  // lowest orange row
    int top;   // highest row of the figure
    std::string name;
};

class StageShot : public testing::TestWithParam<StageCase> {};

TEST_P(StageShot, ShowsTheFigureOfItsAge) {
    const StageCase& c = GetParam();
    Record r = pet_of(c.age_days, c.sickness);
    PetRun o(&r, "wait 5\nshot stage\n");
    Shot s = o.shot("stage");
    EXPECT_EQ(s.at(200, 60), 11) << "lit sky";
    EXPECT_EQ(s.at(200, 140), 10) << "floor";
    for (const Pixel& p : c.pixels) {
        EXPECT_EQ(s.at(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }
    const Box room{81, 21, 239, 159};
    EXPECT_EQ(lowest_row(s, 42, room), c.feet);
    EXPECT_EQ(highest_row(s, {43, 6, 4, 40, 0}, {81, 21, 239, 119}), c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Ages, StageShot,
    testing::Values(StageCase{2,
                              0,
                              {{159, 84, 43}, {159, 115, 14}, {152, 96, 0}, {155, 96, 15}},
                              108,
                              84,
                              "newborn_age_2"},
                    StageCase{
                        3,
                        0,
                        {{159, 55, 43}, {129, 80, 43}, {149, 70, 0}, {152, 70, 15}, {148, 112, 42}},
                        126,
                        55,
                        "child_age_3"},
                    StageCase{5,
                              0,
                              {{154, 28, 6}, {159, 107, 43}, {149, 57, 0}, {148, 115, 42}},
                              128,
                              28,
                              "youth_age_5"},
                    StageCase{7,
                              0,
                              {{159, 29, 40}, {192, 95, 14}, {126, 95, 14}, {149, 61, 14}},
                              140,
                              23,
                              "hen_age_7"},
                    StageCase{10,
                              8,
                              {{159, 29, 40}, {149, 61, 40}, {156, 64, 40}, {156, 39, 40}},
                              140,
                              23,
                              "ill_hen_age_10_sickness_8"}),
    [](const auto& i) { return i.param.name; });

// In the dark the child and the youth close their large eyes: rings crossed
// by a line, body colour inside, no white and no iris anywhere.
struct DarkCase {
    int age_days;
    int face_y;
};

class DarkEyes : public testing::TestWithParam<DarkCase> {};

TEST_P(DarkEyes, AreClosedWithNoWhiteLeft) {
    Record r = pet_of(GetParam().age_days);
    r.lights_out = 3;
    r.asleep = 3;
    PetRun o(&r, "wait 5\nshot dark\n");
    Shot s = o.shot("dark");
    EXPECT_EQ(s.at(200, 60), 1) << "night sky";
    EXPECT_EQ(s.count(15, 80, 20, 240, 160), 0);
    EXPECT_EQ(s.count(10, 80, 20, 240, 119), 0);
    for (int side : {-1, 1}) {
        const int ex = 159 + 10 * side, ey = GetParam().face_y - 10;
        for (int x = ex - 4; x <= ex + 4; ++x) EXPECT_EQ(s.at(x, ey), 0) << "lid line at " << x;
        EXPECT_EQ(s.at(ex, ey - 2), 14);
        EXPECT_EQ(s.at(ex, ey + 2), 14);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, DarkEyes, testing::Values(DarkCase{3, 80}, DarkCase{5, 67}),
                         [](const auto& i) { return "age_" + std::to_string(i.param.age_days); });

// The lit room as draw_light paints it, for comparing screenshots with.
std::vector<std::uint8_t> fresh_lit_room() {
    TestMachine t;
    float lights_out = 123;
    draw_light(lights_out);
    return t.snapshot();
}

TEST(HatchRun, FirstStartHatchesWithKnocksAndTaps) {
    PetRun o(nullptr,
             "wait 0.2\nshot upper\nwait 0.4\nshot lower\nwait 9.6\nshot crack\n"
             "wait 5\nshot newborn\n");
    const auto& tones = o.outcome.tones;
    ASSERT_GE(tones.size(), 33u);
    const double D1 = 440.0 * std::pow(2.0, -31.0 / 12), C1 = 440.0 * std::pow(2.0, -33.0 / 12);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_NEAR(tones[i].freq_hz, i % 2 == 0 ? D1 : C1, 0.01) << "knock " << i;
    }
    for (std::size_t i = 20; i < 33; ++i) {
        EXPECT_NEAR(tones[i].freq_hz, C1, 0.01) << "tap " << i - 20;
        EXPECT_NEAR(tones[i].duration_s, 0.04375, 1e-4) << "tap " << i - 20;
    }
    if (tones.size() > 33) {
        EXPECT_GT(tones[33].start_s, tones[32].start_s + 2) << "the pet speaks after the hatching";
    }
    // One egg at a time: up, then down.
    Shot upper = o.shot("upper");
    EXPECT_EQ(upper.at(159, 55), 0);
    EXPECT_EQ(upper.at(159, 80), 15);
    EXPECT_EQ(upper.at(159, 118), 11);
    Shot lower = o.shot("lower");
    EXPECT_EQ(lower.at(159, 55), 11);
    EXPECT_EQ(lower.at(159, 118), 0);
    EXPECT_EQ(lower.at(159, 100), 15);
    Shot crack = o.shot("crack");
    for (int x = 130; x <= 188; ++x) {
        EXPECT_EQ(crack.at(x, int(std::nearbyint(93 + std::sin(double(x))))), 0)
            << "crack at " << x;
    }
    EXPECT_EQ(crack.count(0, 130, 92, 188, 94), 59)
        << "the crack, and nothing else, across the egg";
    // Afterwards the room around the newborn is the room as the light drew it.
    Shot born = o.shot("newborn");
    const auto room = fresh_lit_room();
    int differ = 0;
    for (int y = ROOM_INSIDE.y1; y <= ROOM_INSIDE.y2; ++y) {
        for (int x = ROOM_INSIDE.x1; x <= ROOM_INSIDE.x2; ++x) {
            if (scene_test::BABY_BOX.contains(x, y)) continue;
            differ += born.at(x, y) != room[y * 320 + x];
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(born.at(159, 115), 14);
}

// The shots a script takes every tenth of a second.
std::string shots_every_tenth(const std::string& prefix, int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += "wait 0.1\nshot " + prefix + std::to_string(i) + "\n";
    return script;
}

struct SweepCase {
    int age_days;
    Box pet;  // the figure, which the broom never covers
};

class SweepRun : public testing::TestWithParam<SweepCase> {};

TEST_P(SweepRun, KeyThreeSweepsTheDroppingAway) {
    const SweepCase& c = GetParam();
    Record r = pet_of(c.age_days);
    r.dirty = 3;
    PetRun o(&r, "wait 6\nshot before\nkey 3\n" + shots_every_tenth("sweep", 25) +
                     "wait 3\nshot after\n");
    Shot before = o.shot("before");
    EXPECT_GT(before.count(114, 208, 114, 228, 119), 50) << "the dropping";
    int with_broom = 0;
    for (int i = 0; i < 25; ++i) {
        Shot s = o.shot("sweep" + std::to_string(i));
        with_broom += s.count(6, 180, 40, 239, 110) > 0;
        for (int y = c.pet.y1; y <= c.pet.y2; ++y) {
            for (int x = c.pet.x1; x <= c.pet.x2; ++x) {
                // The beak moves as the pet speaks; the rest of it holds still.
                if (y >= 40 && y <= 116 && x >= 148 && x <= 170) continue;
                ASSERT_EQ(s.at(x, y), before.at(x, y)) << "shot " << i << " at " << x << "," << y;
            }
        }
    }
    EXPECT_GE(with_broom, 5);
    Shot after = o.shot("after");
    EXPECT_EQ(after.count(114, 81, 21, 239, 159), 0) << "nothing of the dropping";
    EXPECT_EQ(after.count(6, 181, 21, 239, 119), 0) << "nothing of the broom's handle";
    EXPECT_EQ(after.count(0, 181, 21, 239, 119), 0) << "nothing of its head";
    EXPECT_EQ(after.count(11, c.pet.x2 + 1, 24, 239, 119), (239 - c.pet.x2) * 96) << "only sky";
}

INSTANTIATE_TEST_SUITE_P(Ages, SweepRun,
                         testing::Values(SweepCase{2, scene_test::BABY_BOX},
                                         SweepCase{3, {129, 55, 189, 126}},
                                         SweepCase{5, {127, 28, 191, 128}},
                                         SweepCase{7, {119, 23, 199, 140}}),
                         [](const auto& i) { return "age_" + std::to_string(i.param.age_days); });

class InjectRun : public testing::TestWithParam<int> {};

TEST_P(InjectRun, KeyFourShowsTheSyringeAndHealsThePet) {
    Record r = pet_of(GetParam(), 20);
    PetRun o(&r, "wait 5\nshot ill\nkey 4\n" + shots_every_tenth("syringe", 30) +
                     "wait 6\nshot after\n");
    Shot ill = o.shot("ill");
    EXPECT_GT(ill.count(40, 120, 36, 200, 119), 20) << "red spots";
    int with_medicine = 0;
    for (int i = 0; i < 30; ++i) {
        with_medicine += o.shot("syringe" + std::to_string(i)).count(13, 186, 21, 219, 119) > 0;
    }
    EXPECT_GE(with_medicine, 5);
    Shot after = o.shot("after");
    EXPECT_EQ(after.count(13, 81, 21, 239, 159), 0) << "no medicine left";
    EXPECT_EQ(after.count(7, 81, 21, 239, 159), 0) << "no needle left";
    EXPECT_EQ(after.count(15, 200, 21, 239, 119), 0) << "no glass left";
    EXPECT_EQ(after.count(40, 120, 36, 200, 119), 0) << "healed: no spots";
}

INSTANTIATE_TEST_SUITE_P(Ages, InjectRun, testing::Values(2, 3, 5, 7),
                         [](const auto& i) { return "age_" + std::to_string(i.param); });

TEST(WipeRun, LeavingPaintsTheScreenOverBeforeTheEnd) {
    Record r = pet_of(1);
    PetRun o(&r, "wait 5\nkey ESC\n" + shots_every_tenth("leaving", 60));
    int wiping = 0;
    for (int i = 0; i < 60; ++i) {
        // Shots after the game has ended are never taken.
        const pc::IndexedImage img = o.outcome.shot("leaving" + std::to_string(i));
        if (img.width != 320) break;
        std::set<int> colours(img.pixels.begin(), img.pixels.end());
        wiping += colours.size() > 50;
    }
    EXPECT_GE(wiping, 3) << "shots showing the wipe's colours";
}

}  // namespace
