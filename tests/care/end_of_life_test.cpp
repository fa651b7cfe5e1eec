// A dead pet's last words by its age, and the gravestone question.
#include <gtest/gtest.h>

#include "tests/care/loop_driver.h"
#include "tests/support/case_names.h"

namespace {

using care_testing::awake_pet;
using care_testing::LoopDriver;

struct FarewellCase {
    int age_days;
    const char* words;
};

const FarewellCase FAREWELLS[] = {
    {40, "Ich war ja ziemlich alt."},
    {20, "Ich war ja ziemlich alt."},
    {19, "Du hast dich zu wenig um mich gekuemmert."},
    {11, "Du hast dich zu wenig um mich gekuemmert."},
    {10, "Du hast mich im Stich gelassen!!"},
    {0, "Du hast mich im Stich gelassen!!"},
};

class DeadPetWords : public testing::TestWithParam<FarewellCase> {};

TEST_P(DeadPetWords, DependOnTheAge) {
    LoopDriver d;
    d.listen = true;
    PetState pet = awake_pet(0, 60);
    pet.age_days = std::int16_t(GetParam().age_days);
    d.key_at(0, 'N');
    d.run_end_of_life(pet);
    EXPECT_TRUE(d.heard_text(GetParam().words)) << testing::PrintToString(d.heard);
    EXPECT_EQ(pet.new_pet, "ja");
}

INSTANTIATE_TEST_SUITE_P(Ages, DeadPetWords, testing::ValuesIn(FAREWELLS),
                         [](const testing::TestParamInfo<FarewellCase>& i) {
                             return "age_" + testing_support::number_name(i.param.age_days);
                         });

TEST(EndOfLife, TheQuestionWaitsForAnAnswerAndTakesNoMoreKeys) {
    LoopDriver d;
    PetState pet = awake_pet(0, 60);
    d.key_at(10, 'x');
    d.key_at(11, 'n');
    d.key_at(11, 'q');
    d.run_end_of_life(pet);
    EXPECT_EQ(pet.new_pet, "ja");
    ASSERT_FALSE(d.samples.empty());
    EXPECT_GE(d.samples.back().t, 11) << "the question went on until the answer came";
    pc::KeyPress left{};
    ASSERT_TRUE(pc::machine().keyboard.pop(left)) << "a key after the answer stays unread";
    EXPECT_EQ(left.ch, 'q');
    pc::machine().keyboard.clear();
}

TEST(EndOfLife, AKeyPressedDuringTheFarewellAnswersTheQuestion) {
    LoopDriver d;
    PetState pet = awake_pet(0, 60);
    d.key_at(0.5, 'N');
    d.run_end_of_life(pet);
    EXPECT_EQ(pet.new_pet, "ja");
    EXPECT_LT(d.samples.back().t, 6) << "no waiting after the farewell";
}

}  // namespace
