// A clock set back makes the pet younger than newborn. Half a negative age
// rounds down like every other half age, so the spots the player sees and
// the injection the pet accepts always agree.
#include <gtest/gtest.h>

#include <string>

#include "pet/rules.h"
#include "tests/care/loop_driver.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/case_names.h"

namespace {

struct AgeCase {
    std::int16_t age_days;
    int threshold;  // ill above this many sickness points
};

const AgeCase AGE_CASES[] = {
    {-6, 0}, {-5, 0}, {-4, 1}, {-3, 1}, {-2, 2}, {-1, 2}, {0, 3}, {1, 3}, {2, 4}, {7, 6},
};

std::string age_name(const testing::TestParamInfo<AgeCase>& info) {
    return "age_" + testing_support::number_name(info.param.age_days);
}

class HalfAge : public testing::TestWithParam<AgeCase> {};

TEST_P(HalfAge, IllJustAboveTheThresholdAndWellBelowIt) {
    const AgeCase& c = GetParam();
    EXPECT_FALSE(is_ill(float(c.threshold), c.age_days));
    EXPECT_TRUE(is_ill(float(c.threshold) + 0.5f, c.age_days));
    EXPECT_TRUE(is_well(float(c.threshold), c.age_days));
    EXPECT_FALSE(is_well(float(c.threshold) + 1, c.age_days));
}

// The picture and the syringe judge the same young pet the same way.
TEST_P(HalfAge, SpotsShowExactlyWhenTheInjectionIsTaken) {
    const AgeCase& c = GetParam();
    for (int sickness : {c.threshold, c.threshold + 1}) {
        const bool ill = sickness > c.threshold;
        {
            testing_support::TestMachine t;
            scene_test::Pet pet;
            pet.age_days = c.age_days;
            pet.sickness = float(sickness);
            pet.draw_room();
            pet.draw();
            // The grown hen shows spots by its own fixed threshold; the
            // younger figures by the same rule as the syringe.
            const bool spots =
                stage_of(c.age_days) == PetStage::ADULT ? float(sickness) > ADULT_SPOTS_ABOVE : ill;
            int red = 0;  // below the hen's red comb
            for (int y = 36; y < 200; ++y) {
                for (int x = 0; x < 320; ++x) red += t.at(x, y) == 40;
            }
            EXPECT_EQ(red > 0, spots) << "sickness " << sickness;
        }
        care_testing::LoopDriver d;
        PetState pet = care_testing::awake_pet(3);
        pet.age_days = c.age_days;
        pet.sickness = float(sickness);
        d.key_at(1, '4');
        d.run(pet, 9);
        // A refused injection costs a heart; a taken one heals.
        EXPECT_EQ(pet.happiness, ill ? 3 : 2) << "sickness " << sickness;
        if (ill) {
            EXPECT_EQ(pet.sickness, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ages, HalfAge, testing::ValuesIn(AGE_CASES), age_name);

}  // namespace
