/*
 * Checks pixel by pixel how the youngest pet looks, awake, asleep, ill and in different moods, and
 * for older ages the place of the centre, the spots of child and youth, and that nothing outside
 * the room is touched. The drawing calls name no screen, yet their pixels show up in the
 * TestMachine, so each test creates one before it draws. The room is drawn first and the pet over
 * it; the screen is then read as single pixels, colour counts or snapshots. Tests of redrawing
 * call draw again without draw_room, so that the figure itself must cover what was there.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/face.h"
#include "scene/scene.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/test_machine.h"

namespace {

using namespace scene_test;
using testing_support::TestMachine;

// The pet comes in by value, so the caller's own object is not changed. Use the returned copy
// where pet_x and pet_y matter or where the pet is drawn again; where just the picture counts, the
// result can be dropped.
Pet drawn_in_its_room(Pet pet) {
    pet.draw_room();
    pet.draw();
    return pet;
}

TEST(PetFigure, NewbornIsAYellowDiscWithOpenEyesAndAClosedBeak) {
    TestMachine t;
    Pet pet = drawn_in_its_room({});
    EXPECT_EQ(pet.pet_x, 159);
    EXPECT_EQ(pet.pet_y, 101);
    EXPECT_EQ(t.at(159, 101), 14);  // body
    EXPECT_EQ(t.at(159, 115), 14);
    // The outline lies 17 rows above and below the centre, 101 - 17 = 84 and 101 + 17 = 118, and
    // 20 columns to each side, 139 and 179. Column 138 must still be sky.
    EXPECT_EQ(t.at(159, 84), 43);  // outline, 35 pixels high
    EXPECT_EQ(t.at(159, 118), 43);
    EXPECT_EQ(t.at(139, 101), 43);  // and 41 wide
    EXPECT_EQ(t.at(179, 101), 43);
    EXPECT_EQ(t.at(138, 101), 11);
    // The eyes are 7 columns to either side of the centre and 5 rows above it: 159 - 7 = 152, 159
    // + 7 = 166 and 101 - 5 = 96.
    for (int ex : {152, 166}) {
        EXPECT_EQ(t.at(ex, 96), 0) << "pupil";
        EXPECT_EQ(t.at(ex - 1, 95), 10) << "iris ring";
        EXPECT_EQ(t.at(ex + 1, 97), 10) << "iris ring";
        EXPECT_EQ(t.at(ex + 3, 96), 15) << "white";
        EXPECT_EQ(t.at(ex - 4, 96), 0) << "eye ring";
        EXPECT_EQ(t.at(ex + 4, 96), 0) << "eye ring";
    }
    EXPECT_EQ(t.at(159, 102), 42);  // beak: upper edge, middle line, lower edge
    EXPECT_EQ(t.at(155, 105), 42);
    EXPECT_EQ(t.at(163, 105), 42);
    EXPECT_EQ(t.at(159, 108), 42);
    EXPECT_EQ(t.at(159, 104), 43);  // both halves filled
    EXPECT_EQ(t.at(159, 106), 43);
    EXPECT_EQ(t.at(154, 105), 14);
}

TEST(PetFigure, AsleepInTheDarkHasClosedEyesWithYellowInside) {
    TestMachine t;
    Pet pet;
    pet.lights_out = FLAG_SET;
    pet = drawn_in_its_room(pet);
    for (int ex : {152, 166}) {
        for (int x = ex - 4; x <= ex + 4; ++x) EXPECT_EQ(t.at(x, 96), 0) << "lid line at " << x;
        EXPECT_EQ(t.at(ex, 93), 0) << "eye ring";
        EXPECT_EQ(t.at(ex, 99), 0) << "eye ring";
        EXPECT_EQ(t.at(ex, 95), 14) << "body colour inside";
        EXPECT_EQ(t.at(ex, 97), 14) << "body colour inside";
    }
    EXPECT_EQ(count_colour(t, 15), 0);
    // Light green can be counted this simply since the room is dark; a lit floor has the same
    // colour as the irises.
    EXPECT_EQ(count_colour(t, 10), 0);
    EXPECT_EQ(t.at(159, 101), 14);
    EXPECT_EQ(t.at(159, 104), 43);
}

// Brows: a pixel only the arcs cover, one only the lines A cover, one only
// the lines B cover, on both sides of the face.
struct BrowCase {
    std::int16_t happiness;
    bool arcs, lines_a, lines_b;
};

class Brows : public testing::TestWithParam<BrowCase> {};

TEST_P(Brows, FollowHappiness) {
    const BrowCase& c = GetParam();
    TestMachine t;
    // Drawn over the opposite mood, so the erasing is checked as well.
    Pet pet;
    // Happiness 1 starts with both pairs of lines and 5 with the arcs, so the brows expected in
    // the end are never the ones already on the screen. A brow that is not erased leaves a 6 where
    // 14 is due.
    pet.happiness = c.arcs ? 1 : 5;
    pet = drawn_in_its_room(pet);
    pet.happiness = c.happiness;
    pet.draw();
    for (int side : {-1, 1}) {
        // Mirrors a point about column 159. For at(-12, -8), side 1 reads (147, 93) and side -1
        // reads (171, 93), so one set of offsets checks both brows.
        auto at = [&](int dx, int dy) { return t.at(159 + side * dx, 101 + dy); };
        EXPECT_EQ(at(-12, -8), c.arcs ? 6 : 14) << "arc end, side " << side;
        EXPECT_EQ(at(-8, -11), c.arcs || c.lines_a ? 6 : 14) << "arc top / line A start";
        EXPECT_EQ(at(-3, -9), c.lines_a ? 6 : 14) << "line A end, side " << side;
        EXPECT_EQ(at(-8, -12), c.lines_b ? 6 : 14) << "line B start, side " << side;
        EXPECT_EQ(at(-3, -8), c.lines_b ? 6 : 14) << "line B end, side " << side;
    }
    // Drawing must not alter the mood, not even pull a value below the scale, such as -3, up to 0.
    EXPECT_EQ(pet.happiness, c.happiness);
}

INSTANTIATE_TEST_SUITE_P(
    Happiness, Brows,
    testing::Values(BrowCase{5, true, false, false}, BrowCase{4, true, false, false},
                    BrowCase{3, false, true, false}, BrowCase{2, false, true, true},
                    BrowCase{1, false, true, true}, BrowCase{0, false, true, true},
                    BrowCase{-3, false, true, true}),
    [](const testing::TestParamInfo<BrowCase>& i) {
        // A plain conversion would put the minus sign of -3 into the name, which gtest does not
        // allow.
        return "happiness_" + testing_support::number_name(i.param.happiness);
    });

// Spots: filled ones are a plus of five pixels, the others a ring of four.
// On the youngest figure the brows come after the spots, and the right one's
// slant, erased or drawn, covers the right and lower pixel of the spot under
// it; the child and the youth get their spots after everything else.
struct SpotPlace {
    int x, y;
    const SpotPattern* spots;
    // The default of -1 equals no index, so with it no spot is treated as covered.
    int under_brow = -1;  // the spot under the right brow's slant, if any
};
// The fifth spot of the small face lies under the baby's right brow.
constexpr SpotPlace ON_THE_BABY{159, 101, &SMALL_SPOTS, 4};

// Valid for ages up to 6. From 7 on this would still answer with the youth's place, but the hen
// wears the small pattern around its head at (159, 51), which HenSpots checks.
SpotPlace spots_of(std::int16_t age_days) {
    if (age_days >= 5) return {159, 72, &LARGE_SPOTS};
    if (age_days >= 3) return {159, 80, &SMALL_SPOTS};
    return ON_THE_BABY;
}

// `colour` on the spots' pixels; an open centre keeps whatever the healthy
// figure has there (body colour, or a brow passing over it).
void expect_spots(const TestMachine& t, int colour, const SpotPlace& place = ON_THE_BABY,
                  const std::vector<std::uint8_t>* healthy = nullptr) {
    for (std::size_t i = 0; i < place.spots->size(); ++i) {
        const Spot& s = (*place.spots)[i];
        const int x = place.x + s.dx, y = place.y + s.dy;
        EXPECT_EQ(t.at(x - 1, y), colour) << s.dx << "," << s.dy;
        EXPECT_EQ(t.at(x, y - 1), colour) << s.dx << "," << s.dy;
        // The left and upper pixels have been checked by now. The right and lower ones belong to
        // the brow here, and the centre is left out with them.
        if (static_cast<int>(i) == place.under_brow) continue;
        EXPECT_EQ(t.at(x + 1, y), colour) << s.dx << "," << s.dy;
        EXPECT_EQ(t.at(x, y + 1), colour) << s.dx << "," << s.dy;
        // Snapshots are stored row by row, 320 pixels each, so (159, 101) is at 101 * 320 + 159 =
        // 32479. The healthy picture must show the same age, mood and light, or a brow crossing
        // the centre gives a wrong colour.
        const int open = healthy != nullptr ? (*healthy)[y * 320 + x] : 14;
        EXPECT_EQ(t.at(x, y), s.filled ? colour : open) << "centre " << s.dx << "," << s.dy;
    }
}

struct IllCase {
    std::int16_t age_days;
    float sickness;
    bool ill;
};

class Illness : public testing::TestWithParam<IllCase> {};

// The healthy pet of the same age is drawn first as the yardstick. Below the limit the whole
// screen must equal it, so sickness may not show in any way; above the limit it supplies the
// colours for the open centres. The second room drawing clears the first pet away.
TEST_P(Illness, ShowsRedSpotsAboveHalfTheAgePlusThree) {
    const IllCase& c = GetParam();
    TestMachine t;
    Pet healthy;
    healthy.age_days = c.age_days;
    drawn_in_its_room(healthy);
    const auto well = t.snapshot();
    Pet pet;
    pet.age_days = c.age_days;
    pet.sickness = c.sickness;
    pet = drawn_in_its_room(pet);
    if (c.ill) {
        expect_spots(t, 40, spots_of(c.age_days), &well);
    } else {
        EXPECT_EQ(t.snapshot(), well);
        EXPECT_EQ(count_colour(t, 40), 0);
    }
}

// Each age comes with one value at or below the limit and one above it. At age 2 the limit is 2 /
// 2 + 3 = 4, so 4 shows nothing and 4.5 shows spots; at age 3 it is 4.5, between 4 and 5.
INSTANTIATE_TEST_SUITE_P(Thresholds, Illness,
                         testing::Values(IllCase{0, 3, false}, IllCase{0, 3.5f, true},
                                         IllCase{1, 3, false}, IllCase{1, 4, true},
                                         IllCase{2, 4, false}, IllCase{2, 4.5f, true},
                                         IllCase{3, 4, false}, IllCase{3, 5, true},
                                         IllCase{4, 5, false}, IllCase{4, 5.5f, true},
                                         IllCase{5, 5, false}, IllCase{5, 6, true},
                                         IllCase{6, 6, false}, IllCase{6, 7, true}),
                         [](const testing::TestParamInfo<IllCase>& i) {
                             return "age_" + testing_support::number_name(i.param.age_days) +
                                    "_sickness_" + testing_support::number_name(i.param.sickness) +
                                    (i.param.ill ? "_ill" : "_well");
                         });

TEST(PetFigure, HealedPetLosesItsSpotsWithoutANewRoom) {
    TestMachine t;
    Pet healthy = drawn_in_its_room({});
    const auto clean = t.snapshot();
    Pet ill;
    ill.sickness = 10;
    // The ill pet goes straight over the healthy one and the healthy one over it again. The spots
    // are checked in between, since without them the equal snapshots at the end would prove
    // nothing.
    ill.draw();
    expect_spots(t, 40);
    healthy.draw();
    EXPECT_EQ(t.snapshot(), clean);
}

// Whatever was drawn before, the same pet drawn again over it in the same
// room gives the picture of that pet alone.
struct RedrawCase {
    const char* name;
    Pet before;
    Pet after;
};

Pet with(float lights_out, float sickness, std::int16_t happiness) {
    Pet p;
    p.lights_out = lights_out;
    p.sickness = sickness;
    p.happiness = happiness;
    return p;
}

class Redraw : public testing::TestWithParam<RedrawCase> {};

TEST_P(Redraw, OverAnEarlierDrawingLeavesNoTrace) {
    const RedrawCase& c = GetParam();
    TestMachine t;
    Pet alone = c.after;
    drawn_in_its_room(alone);
    const auto expected = t.snapshot();
    Pet first = c.before;
    first.lights_out = c.after.lights_out;  // the room stays the same
    drawn_in_its_room(first);
    Pet second = c.after;
    // The last room drawing was the one under the earlier pet, so leftovers of it would still show
    // in the comparison.
    second.draw();
    EXPECT_EQ(changed_pixels(t.snapshot(), expected, ROOM_FRAME, true), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, Redraw,
                         testing::Values(RedrawCase{"same_again", with(123, 0, 5), with(123, 0, 5)},
                                         RedrawCase{"cheered_up", with(123, 0, 1), with(123, 0, 5)},
                                         RedrawCase{"saddened", with(123, 0, 5), with(123, 0, 3)},
                                         RedrawCase{"healed", with(123, 9, 2), with(123, 0, 2)},
                                         RedrawCase{"fell_ill", with(123, 0, 2), with(123, 9, 2)},
                                         RedrawCase{"healed_in_the_dark", with(3, 9, 4),
                                                    with(3, 0, 4)}),
                         testing_support::NameField());

TEST(PetFigure, ClosingTheEyesOverOpenOnesLeavesNoWhite) {
    TestMachine t;
    Pet pet = drawn_in_its_room({});
    pet.lights_out = FLAG_SET;
    // The room stays lit, as just the pet is drawn again. The pixel at (152, 95), directly above
    // the left pupil, has to turn into body colour.
    pet.draw();
    EXPECT_EQ(count_colour(t, 15), 0);
    EXPECT_EQ(t.at(152, 95), 14);
}

// No fill escapes: drawing the pet over a lit room touches nothing outside
// its own disc, in any state.
class StaysInItsDisc : public testing::TestWithParam<Pet> {};

TEST_P(StaysInItsDisc, NothingElseChanges) {
    TestMachine t;
    Pet pet = GetParam();
    pet.draw_room();
    const auto room = t.snapshot();
    pet.draw();
    EXPECT_EQ(changed_pixels(room, t.snapshot(), BABY_BOX, false), 0);
    pet.draw();
    EXPECT_EQ(changed_pixels(room, t.snapshot(), BABY_BOX, false), 0);
}

INSTANTIATE_TEST_SUITE_P(States, StaysInItsDisc,
                         testing::Values(with(123, 0, 5), with(123, 0, 3), with(123, 0, 0),
                                         with(3, 0, 5), with(3, 0, 1), with(123, 9, 5),
                                         with(3, 9, 2)),
                         [](const testing::TestParamInfo<Pet>& i) {
                             // The word follows is_set and not the number itself. Light, sickness
                             // and happiness all go into the name, which keeps the names distinct.
                             return std::string(is_set(i.param.lights_out) ? "dark" : "lit") +
                                    "_sickness_" + testing_support::number_name(i.param.sickness) +
                                    "_happiness_" + testing_support::number_name(i.param.happiness);
                         });

struct StageCase {
    std::int16_t age_days;
    std::int16_t pet_y;
};

class Stage : public testing::TestWithParam<StageCase> {};

// The column is 159 at all ages; the row goes from 101 to 80 at age 3 and to 72 at age 5, and
// stays there for the hen. The cases take the ages on both sides of the first two steps.
TEST_P(Stage, PlacesThePetsCentre) {
    TestMachine t;
    Pet pet;
    pet.age_days = GetParam().age_days;
    pet = drawn_in_its_room(pet);
    EXPECT_EQ(pet.pet_x, 159);
    EXPECT_EQ(pet.pet_y, GetParam().pet_y);
}

INSTANTIATE_TEST_SUITE_P(Ages, Stage,
                         testing::Values(StageCase{0, 101}, StageCase{2, 101}, StageCase{3, 80},
                                         StageCase{4, 80}, StageCase{5, 72}, StageCase{6, 72},
                                         StageCase{7, 72}, StageCase{30, 72}),
                         [](const testing::TestParamInfo<StageCase>& i) {
                             return "age_" + testing_support::number_name(i.param.age_days);
                         });

TEST(PetFigure, DrawnPetNeverTouchesTheScreenOutsideTheRoom) {
    for (std::int16_t age : {0, 3, 5, 7}) {
        for (float sickness : {0.0f, 20.0f}) {
            for (float lights_out : {123.0f, 3.0f}) {
                for (std::int16_t neglect : {0, 60}) {
                    // A new machine for each combination, so that no pixels carry over from the
                    // one before.
                    TestMachine t;
                    Pet pet;
                    pet.age_days = age;
                    pet.sickness = sickness;
                    pet.neglect = neglect;
                    draw_light(pet.lights_out);
                    const auto lit = t.snapshot();
                    pet.lights_out = lights_out;
                    pet.draw_room();
                    pet.draw();
                    // The yardstick is a room without a pet, saved before lights_out is set.
                    // Inside ROOM_FRAME the light and the pet may differ from it; the false counts
                    // just the pixels outside.
                    EXPECT_EQ(changed_pixels(lit, t.snapshot(), ROOM_FRAME, false), 0)
                        << "age " << age << ", sickness " << sickness << ", lights " << lights_out
                        << ", neglect " << neglect;
                }
            }
        }
    }
}

}  // namespace
