// The child, the youth and the grown hen: their shapes, their reach, their
// closed eyes, the hen's own illness rule, and fills that stay inside.
#include <gtest/gtest.h>

#include <string>

#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/test_machine.h"

namespace {

using namespace scene_test;
using testing_support::TestMachine;

// Everything each figure may cover: body, legs and toes, tuft, comb, wings.
constexpr Box CHILD_BOX{129, 55, 189, 126};
constexpr Box YOUTH_BOX{127, 28, 191, 128};
constexpr Box ADULT_BOX{119, 23, 199, 140};

// The oldest stage is tested first, so age 10 gives ADULT_BOX, 6 YOUTH_BOX and 4 CHILD_BOX. Ages
// below 3 fall through to CHILD_BOX as well, though such a pet has its centre at row 101, not 80,
// so call this for ages from 3 up.
Box box_of(std::int16_t age_days) {
    if (age_days >= 7) return ADULT_BOX;
    if (age_days >= 5) return YOUTH_BOX;
    return CHILD_BOX;
}

Pet grown(std::int16_t age_days, float lights_out = FLAG_CLEAR, float sickness = 0,
          std::int16_t happiness = 5) {
    Pet p;
    p.age_days = age_days;
    p.lights_out = lights_out;
    p.sickness = sickness;
    p.happiness = happiness;
    return p;
}

// The lowest and highest rows holding colour c inside the room.
struct Rows {
    // Both start outside the screen, so the first match replaces them. If no colour is found they
    // stay 999 and -1, and a comparison with a real row fails.
    int top = 999, bottom = -1;
};
Rows rows_of(const TestMachine& t, std::initializer_list<int> colours) {
    Rows r;
    for (int y = 20; y <= 160; ++y) {
        for (int x = 80; x <= 240; ++x) {
            for (int c : colours) {
                if (t.at(x, y) != c) continue;
                r.top = std::min(r.top, y);
                r.bottom = std::max(r.bottom, y);
            }
        }
    }
    return r;
}

// The outline follows from the centre (159, 80): 30 columns to each side give 129 and 189, 61
// wide, and 25 rows up and down give 55 and 105, 51 high. Column 128 must still be sky, colour 11.
TEST(GrownFigure, ChildIsARoundChickOnTwoLegs) {
    TestMachine t;
    Pet pet = grown(3);
    pet.draw_room();
    pet.draw();
    EXPECT_EQ(pet.pet_y, 80);
    EXPECT_EQ(t.at(159, 55), 43) << "top of the body, 51 high";
    EXPECT_EQ(t.at(159, 105), 43) << "bottom of the body";
    EXPECT_EQ(t.at(129, 80), 43) << "61 wide";
    EXPECT_EQ(t.at(189, 80), 43);
    EXPECT_EQ(t.at(128, 80), 11);
    EXPECT_EQ(t.at(159, 98), 14) << "body";
    for (int x : {148, 149, 169, 170}) EXPECT_EQ(t.at(x, 112), 42) << "leg at " << x;
    EXPECT_EQ(t.at(150, 112), 11) << "legs two pixels wide";
    EXPECT_EQ(t.at(164, 125), 42) << "right foot's toe";
    EXPECT_EQ(t.at(139, 122), 42) << "left foot's long toe";
    EXPECT_EQ(t.at(169, 126), 42) << "right foot's spur down";
    EXPECT_EQ(t.at(149, 70), 0) << "left pupil";
    EXPECT_EQ(t.at(152, 70), 15) << "white of the eye";
    EXPECT_EQ(t.at(148, 69), 10) << "iris ring";
    EXPECT_EQ(t.at(153, 84), 42) << "beak of radius 6";
    EXPECT_EQ(t.at(159, 82), 43) << "beak filling";
    EXPECT_EQ(t.at(148, 64), 6) << "raised brow";
}

TEST(GrownFigure, YouthIsTallWithATuft) {
    TestMachine t;
    Pet pet = grown(5);
    pet.draw_room();
    pet.draw();
    // The body is measured from this row: 72 + 35 = 107 is its bottom. The pupils are at row 57,
    // 15 above the centre, where the child's are 10 above.
    EXPECT_EQ(pet.pet_y, 72);
    EXPECT_EQ(t.at(159, 107), 43) << "bottom of the body, 35 below the centre";
    EXPECT_EQ(t.at(127, 72), 43) << "32 to the left";
    EXPECT_EQ(t.at(191, 72), 43) << "32 to the right";
    EXPECT_EQ(t.at(126, 72), 11);
    for (auto [x, y] : {std::pair{159, 37}, {154, 28}, {164, 28}, {158, 28}}) {
        EXPECT_EQ(t.at(x, y), 6) << "tuft at " << x << "," << y;
    }
    EXPECT_EQ(t.at(159, 27), 11) << "nothing above the tuft";
    for (int x : {148, 149, 169, 170}) EXPECT_EQ(t.at(x, 115), 42) << "leg at " << x;
    EXPECT_EQ(t.at(149, 57), 0) << "left pupil";
    EXPECT_EQ(t.at(169, 57), 0) << "right pupil";
    EXPECT_EQ(t.at(159, 76), 42) << "beak's middle line";
}

TEST(GrownFigure, HenHasHeadNeckCombAndWings) {
    TestMachine t;
    Pet pet = grown(7);
    pet.draw_room();
    pet.draw();
    // The hen keeps the youth's centre row, but its parts are placed apart from it: the head is
    // measured from row 50 and the body from row 90, so 50 - 14 = 36 is the top of the head and 90
    // + 30 = 120 the bottom of the body.
    EXPECT_EQ(pet.pet_y, 72);
    EXPECT_EQ(t.at(139, 50), 43) << "head, 20 to the left";
    EXPECT_EQ(t.at(179, 50), 43) << "and to the right";
    EXPECT_EQ(t.at(159, 36), 43) << "14 up";
    EXPECT_EQ(t.at(150, 66), 14) << "neck joins head and body";
    EXPECT_EQ(t.at(168, 66), 14);
    EXPECT_EQ(t.at(159, 120), 43) << "bottom of the body";
    EXPECT_EQ(t.at(132, 90), 43) << "body, 27 to the left";
    EXPECT_EQ(t.at(186, 90), 43);
    EXPECT_EQ(t.at(152, 46), 0) << "small face: left pupil";
    EXPECT_EQ(t.at(166, 46), 0) << "right pupil";
    EXPECT_EQ(t.at(159, 55), 42) << "beak's middle line";
    EXPECT_EQ(t.at(159, 29), 40) << "comb";
    EXPECT_EQ(t.at(159, 23), 4) << "comb's dark red outline";
    EXPECT_EQ(t.at(161, 35), 4);
    EXPECT_EQ(t.at(192, 95), 14) << "right wing";
    EXPECT_EQ(t.at(126, 95), 14) << "left wing";
    EXPECT_EQ(t.at(199, 101), 43) << "right wing tip";
    EXPECT_EQ(t.at(119, 101), 43) << "left wing tip";
    for (int x : {148, 149, 169, 170}) EXPECT_EQ(t.at(x, 127), 42) << "leg at " << x;
}

struct ReachCase {
    std::int16_t age_days;
    int feet;  // lowest orange row
    int top;   // highest row of the tuft or comb, or of the body
    const char* name;
};

class Reach : public testing::TestWithParam<ReachCase> {};

TEST_P(Reach, FeetAndTopStayInsideTheRoom) {
    const ReachCase& c = GetParam();
    TestMachine t;
    Pet pet = grown(c.age_days);
    pet.draw_room();
    pet.draw();
    EXPECT_EQ(rows_of(t, {42}).bottom, c.feet);
    // One list serves all stages, because the topmost part differs: body outline 43 for the child,
    // tuft 6 for the youth, comb outline 4 for the hen. The brows are also 6 but lie lower, on the
    // child at row 64 against a top of 55.
    EXPECT_EQ(rows_of(t, {43, 6, 4, 40}).top, c.top);
}

INSTANTIATE_TEST_SUITE_P(Stages, Reach,
                         testing::Values(ReachCase{3, 126, 55, "child"},
                                         ReachCase{5, 128, 28, "youth_tuft"},
                                         ReachCase{7, 140, 23, "hen_comb"},
                                         ReachCase{40, 140, 23, "old_hen"}),
                         [](const auto& i) { return std::string(i.param.name); });

// Drawn over the room in any state, twice, a figure changes nothing outside
// its own box, and the room's colour holds just beside its wings and comb.
struct InsideCase {
    Pet pet;
    std::string name;
};

class StaysInside : public testing::TestWithParam<InsideCase> {};

// The room is saved before the pet is drawn, so both counts compare with the bare room. The second
// drawing starts from a picture that already holds the figure, where a fill meets other colours
// than the first time and could leak although the first did not.
TEST_P(StaysInside, NoFillEscapes) {
    TestMachine t;
    Pet pet = GetParam().pet;
    pet.draw_room();
    const auto room = t.snapshot();
    // Read from the screen instead of fixed at 11, as the cases include dark rooms. Column 200 is
    // just right of the widest box, which ends at 199.
    const int sky = t.at(200, 60);
    pet.draw();
    EXPECT_EQ(changed_pixels(room, t.snapshot(), box_of(pet.age_days), false), 0);
    pet.draw();
    EXPECT_EQ(changed_pixels(room, t.snapshot(), box_of(pet.age_days), false), 0);
    if (pet.age_days >= 7) {
        // Except for (200, 101), (118, 101) and (159, 22), these points lie inside ADULT_BOX,
        // where the counts above cannot see a leak into the hollows around wings, neck and comb.
        // They mirror each other about column 159: 197 and 121 are both 38 away.
        const std::pair<int, int> beside[] = {{200, 101}, {118, 101}, {190, 80},  {128, 80},
                                              {197, 104}, {121, 104}, {192, 106}, {126, 106},
                                              {184, 74},  {134, 74},  {151, 26},  {167, 26},
                                              {159, 22},  {153, 33},  {165, 33}};
        for (auto [x, y] : beside)
            EXPECT_EQ(t.at(x, y), sky) << "beside the hen at " << x << "," << y;
    }
}

// Seven ages, two lights, two states of health and three moods make 84 cases. Sickness 20 is above
// the hen's limit of 7 and also above half the age plus three, which is 18 at age 30.
std::vector<InsideCase> inside_cases() {
    std::vector<InsideCase> cases;
    for (std::int16_t age : {3, 4, 5, 6, 7, 10, 30}) {
        for (float lights : {float(FLAG_CLEAR), float(FLAG_SET)}) {
            for (float sickness : {0.0f, 20.0f}) {
                for (std::int16_t happiness : {5, 3, 0}) {
                    std::string name = "age_" + std::to_string(age) +
                                       (lights == FLAG_SET ? "_dark" : "_lit") +
                                       (sickness > 0 ? "_ill" : "_well") + "_happiness_" +
                                       std::to_string(happiness);
                    cases.push_back({grown(age, lights, sickness, happiness), name});
                }
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(States, StaysInside, testing::ValuesIn(inside_cases()),
                         [](const auto& i) { return i.param.name; });

// The child and the youth fill a closed eye with body colour before its lid
// line, so closing the eyes over open ones leaves no white; the hen's head
// fill does the same for its small eyes.
class ClosedEyes : public testing::TestWithParam<std::int16_t> {};

TEST_P(ClosedEyes, LeaveNoWhiteOverOpenOnes) {
    TestMachine t;
    Pet pet = grown(GetParam());
    pet.draw_room();
    pet.draw();
    // Without open eyes to begin with, the counts of 0 below would prove nothing, so the test
    // stops here.
    ASSERT_GT(count_colour(t, 15), 0);
    pet.lights_out = FLAG_SET;
    pet.draw();
    const Box box = box_of(pet.age_days);
    int white = 0, iris = 0;
    for (int y = box.y1; y <= box.y2; ++y) {
        for (int x = box.x1; x <= box.x2; ++x) {
            white += t.at(x, y) == 15;
            // The boxes end at rows 126, 128 and 140 and so take in some floor; the row limit
            // leaves that out, while the eyes, at row 70 or higher up, stay in.
            iris += t.at(x, y) == 10 && y < 120;  // the floor is light green too
        }
    }
    EXPECT_EQ(white, 0);
    EXPECT_EQ(iris, 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, ClosedEyes, testing::Values(3, 5, 7),
                         [](const auto& i) { return "age_" + std::to_string(i.param); });

TEST(GrownFigure, ClosedLargeEyesAreRingsCrossedByALine) {
    for (auto [age, face_y] : {std::pair<std::int16_t, int>{3, 80}, {5, 67}}) {
        TestMachine t;
        Pet pet = grown(age, FLAG_SET);
        pet.draw_room();
        pet.draw();
        for (int side : {-1, 1}) {
            const int ex = 159 + 10 * side;
            // For age 5 and the left side, ex = 159 - 10 = 149 and ey = 67 - 10 = 57, so the lid
            // runs from column 145 to 153 and the ring's top is at row 54. The youth's face_y is
            // five rows above its pet_y of 72; the child's equals its pet_y.
            const int ey = face_y - 10;
            for (int x = ex - 4; x <= ex + 4; ++x) {
                EXPECT_EQ(t.at(x, ey), 0) << "lid line, age " << age << ", x " << x;
            }
            EXPECT_EQ(t.at(ex, ey - 2), 14) << "body colour inside, age " << age;
            EXPECT_EQ(t.at(ex, ey + 2), 14) << "body colour inside, age " << age;
            EXPECT_EQ(t.at(ex, ey - 3), 0) << "eye ring, age " << age;
        }
    }
}

// The hen shows spots above 7 points of sickness, whatever its age; the
// care loop's own test of illness still goes by the age.
struct HenCase {
    std::int16_t age_days;
    float sickness;
    bool spots;
};

class HenSpots : public testing::TestWithParam<HenCase> {};

// The cases hold 7 as a value without spots at ages 7, 10 and 30. By half the age plus three, age
// 30 would need more than 18, yet 9 already shows spots.
TEST_P(HenSpots, FollowTheHensOwnThreshold) {
    const HenCase& c = GetParam();
    TestMachine t;
    Pet pet = grown(c.age_days, FLAG_CLEAR, c.sickness);
    pet.draw_room();
    pet.draw();
    // Filled spots of the small pattern around the head's centre (159, 51).
    for (auto [dx, dy] : {std::pair{-10, 10}, {-3, 13}, {-3, -12}}) {
        const int x = 159 + dx, y = 51 + dy;
        for (auto [px, py] : {std::pair{x, y}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
            EXPECT_EQ(t.at(px, py), c.spots ? 40 : 14) << "spot pixel " << px << "," << py;
        }
    }
    int red_below_comb = 0;
    // The comb is red too and its outline is found as low as row 35, so the count starts below it.
    // The highest spot tested, centred at 51 - 12 = 39, has its upper pixel at row 38 and is still
    // counted.
    for (int y = 36; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) red_below_comb += t.at(x, y) == 40;
    }
    EXPECT_EQ(red_below_comb > 0, c.spots);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, HenSpots,
                         testing::Values(HenCase{7, 7, false}, HenCase{7, 7.5f, true},
                                         HenCase{7, 8, true}, HenCase{10, 7, false},
                                         HenCase{10, 8, true}, HenCase{30, 7, false},
                                         HenCase{30, 9, true}),
                         [](const auto& i) {
                             // A dot is not allowed in a test name, so the value is split: 7.5
                             // becomes 75 and then 7_5, and 8 becomes 8_0.
                             const int tenths = int(i.param.sickness * 10);
                             return "age_" + std::to_string(i.param.age_days) + "_sickness_" +
                                    std::to_string(tenths / 10) + "_" + std::to_string(tenths % 10);
                         });

TEST(GrownFigure, TheHensSpotsShowWhereTheCareLoopSeesNoIllness) {
    // Half the age plus three is exactly 8 here, and illness needs more than that; 8 is above the
    // hen's limit of 7, so the two rules disagree.
    EXPECT_FALSE(is_ill(8, 10)) << "the loop's threshold at age 10 is 8";
    TestMachine t;
    Pet pet = grown(10, FLAG_CLEAR, 8);
    pet.draw_room();
    pet.draw();
    EXPECT_EQ(t.at(149, 61), 40);
}

// Whatever was drawn before, drawing the figure again in the same room gives
// the picture of that figure alone: brows, spots and eyes all renewed.
struct GrownRedrawCase {
    std::int16_t age_days;
    float sickness_before, sickness_after;
    std::int16_t happiness_before, happiness_after;
    std::string name;
};

class GrownRedraw : public testing::TestWithParam<GrownRedrawCase> {};

TEST_P(GrownRedraw, LeavesNoTraceOfTheEarlierDrawing) {
    const GrownRedrawCase& c = GetParam();
    TestMachine t;
    Pet after = grown(c.age_days, FLAG_CLEAR, c.sickness_after, c.happiness_after);
    after.draw_room();
    after.draw();
    const auto expected = t.snapshot();
    Pet before = grown(c.age_days, FLAG_CLEAR, c.sickness_before, c.happiness_before);
    // Drawing the room again wipes the expected picture; otherwise its pixels could hide a part
    // that the last drawing fails to renew.
    before.draw_room();
    before.draw();
    after.draw();
    EXPECT_EQ(changed_pixels(t.snapshot(), expected, ROOM_FRAME, true), 0);
}

std::vector<GrownRedrawCase> redraw_cases() {
    std::vector<GrownRedrawCase> cases;
    for (std::int16_t age : {3, 5, 7}) {
        const std::string a = "age_" + std::to_string(age);
        // Each case changes either sickness or happiness and holds the other still, so a failure
        // points at spots or at brows; same_again changes neither.
        cases.push_back({age, 20, 0, 2, 2, a + "_healed"});
        cases.push_back({age, 0, 20, 2, 2, a + "_fell_ill"});
        cases.push_back({age, 0, 0, 1, 5, a + "_cheered_up"});
        cases.push_back({age, 0, 0, 5, 3, a + "_saddened"});
        cases.push_back({age, 20, 20, 0, 0, a + "_same_again"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Changes, GrownRedraw, testing::ValuesIn(redraw_cases()),
                         [](const auto& i) { return i.param.name; });

}  // namespace
