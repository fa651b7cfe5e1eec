// The care screen as the player sees it in a real run: the room, the pet in
// its moods and states, the grave and the panel, from headless screenshots.
#include <gtest/gtest.h>

#include <string>

#include "tests/scene/pet_run.h"
#include "tests/support/case_names.h"
#include "tests/support/headless_run.h"

namespace {

using namespace testing_support;
using scene_test::PetRun;
using scene_test::Shot;

void expect_lit_room(const Shot& s) {
    EXPECT_EQ(s.at(80, 20), 1);
    EXPECT_EQ(s.at(79, 19), 9);
    EXPECT_EQ(s.at(200, 60), 11);
    EXPECT_EQ(s.at(200, 140), 10);
    EXPECT_EQ(s.at(85, 25), 68);
}

// Hearts with their middles at y = 7 + 20k; food icons with rims at 5 + 20k.
int hearts(const Shot& s) {
    int n = 0;
    while (n < 6 && s.at(260, 7 + 20 * (n + 1)) == 4) ++n;
    return n;
}
int food_icons(const Shot& s) {
    int n = 0;
    while (n < 8 && s.at(274, 5 + 20 * (n + 1)) == 42) ++n;
    return n;
}

TEST(CareScreen, NewbornInTheLitRoomWithThePanel) {
    // The egg takes some 13 s to hatch; the newborn then greets the player.
    PetRun o(nullptr, "wait 15\nshot newborn\n");
    Shot s = o.shot("newborn");
    expect_lit_room(s);
    EXPECT_EQ(s.at(159, 115), 14);
    EXPECT_EQ(s.at(159, 84), 43);
    EXPECT_EQ(s.at(155, 96), 15);  // open eyes
    EXPECT_EQ(s.at(152, 96), 0);
    EXPECT_EQ(s.at(156, 93), 6);  // happiness 2: the deep frown
    EXPECT_EQ(s.at(147, 93), 14);
    EXPECT_EQ(hearts(s), 2);
    EXPECT_EQ(food_icons(s), 0);
    EXPECT_EQ(text_row(s.img, 5).substr(0, 9), "Essen   1");
    EXPECT_EQ(text_row(s.img, 13).substr(0, 9), "Licht   5");
    EXPECT_EQ(text_row(s.img, 22).substr(0, 38), " Gewicht: 20   Alter: 0  Zeit: 10:00:1");
}

TEST(CareScreen, DarkRoomWithThePetAsleep) {
    Record r;
    r.lights_out = 3;
    r.asleep = 3;
    PetRun o(&r, "wait 5\nshot asleep\n");
    Shot s = o.shot("asleep");
    EXPECT_EQ(s.at(200, 60), 1);
    EXPECT_EQ(s.at(200, 140), 2);
    EXPECT_EQ(s.at(150, 30), 14);
    EXPECT_EQ(s.at(90, 40), 102);
    for (int x = 148; x <= 156; ++x) EXPECT_EQ(s.at(x, 96), 0) << "closed eye at " << x;
    EXPECT_EQ(s.at(152, 95), 14);
    EXPECT_EQ(s.at(166, 97), 14);
    EXPECT_EQ(s.count(15, 80, 20, 240, 160), 0);
}

struct MoodCase {
    int happiness;
    int arc, line_a, line_b;  // colours at the telling pixels
};

class Mood : public testing::TestWithParam<MoodCase> {};

TEST_P(Mood, ShowsInTheBrowsAndTheHearts) {
    Record r;
    r.happiness = GetParam().happiness;
    PetRun o(&r, "wait 5\nshot mood\n");
    Shot s = o.shot("mood");
    expect_lit_room(s);
    for (int side : {-1, 1}) {
        EXPECT_EQ(s.at(159 + side * 12, 93), GetParam().arc);
        EXPECT_EQ(s.at(159 + side * 3, 92), GetParam().line_a);
        EXPECT_EQ(s.at(159 + side * 3, 93), GetParam().line_b);
    }
    EXPECT_EQ(hearts(s), GetParam().happiness);
}

INSTANTIATE_TEST_SUITE_P(Happiness, Mood,
                         testing::Values(MoodCase{5, 6, 14, 14}, MoodCase{3, 14, 6, 14},
                                         MoodCase{1, 14, 6, 6}),
                         [](const testing::TestParamInfo<MoodCase>& i) {
                             return "happiness_" + testing_support::number_name(i.param.happiness);
                         });

TEST(CareScreen, IllPetHasRedSpotsUntilTheInjection) {
    Record r;
    r.sickness = 5;
    PetRun o(&r, "wait 4\nshot ill\nkey 4\nwait 4\nshot healed\n");
    Shot ill = o.shot("ill");
    Shot healed = o.shot("healed");
    for (auto [x, y] : {std::pair{149, 111}, {156, 114}, {169, 103}, {144, 103}, {156, 89}}) {
        EXPECT_EQ(ill.at(x, y - 1), 40) << "spot at " << x << "," << y;
        EXPECT_EQ(healed.at(x, y - 1), 14) << "spot at " << x << "," << y;
    }
    // Seven spots, less the two pixels under the right brow.
    EXPECT_EQ(ill.count(40, 139, 84, 179, 118), 29);
    EXPECT_EQ(healed.count(40, 80, 20, 240, 160), 0);
    expect_lit_room(healed);
}

TEST(CareScreen, GraveAndTheLongFarewell) {
    Record r;
    r.age_days = 15;
    r.neglect = 60;
    PetRun o(&r, "wait 4.5\nshot farewell\nwait 3\nshot grave\nkey n\n");
    Shot words = o.shot("farewell");
    EXPECT_EQ(text_row(words.img, 2), "  Du hast dich zu wenig um mich gekuemme");
    EXPECT_EQ(text_row(words.img, 3).substr(0, 8), "rt.     ");
    Shot s = o.shot("grave");
    expect_lit_room(s);
    EXPECT_EQ(text_row(s.img, 2), std::string(40, ' '));
    EXPECT_EQ(text_row(s.img, 3).substr(0, 8), std::string(8, ' '));
    EXPECT_EQ(s.at(164, 95), 6);
    EXPECT_EQ(s.at(171, 93), 114);
    EXPECT_EQ(s.at(149, 139), 113);
    EXPECT_EQ(s.at(159, 84), 11);
    EXPECT_EQ(s.count(14, 139, 84, 179, 118), 0);
}

TEST(CareScreen, PanelHoldsHeartsToFiveButNotTheFood) {
    Record r;
    r.happiness = 7;
    r.satiety = 6;
    PetRun o(&r, "wait 3\nshot panel\n");
    Shot s = o.shot("panel");
    EXPECT_EQ(hearts(s), 5);
    EXPECT_EQ(food_icons(s), 6);
    for (int x = 274; x <= 286; ++x) EXPECT_EQ(s.at(x, 125), 42) << x;
    EXPECT_EQ(s.at(280, 124), 41);
    EXPECT_EQ(record_lines(o.dir).at(2), "5");
}

}  // namespace
