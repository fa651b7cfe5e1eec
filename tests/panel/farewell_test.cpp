#include <gtest/gtest.h>

#include <string>

#include "panel/panel.h"
#include "tests/panel/speech_fixture.h"
#include "tests/support/case_names.h"

namespace {

using namespace panel_test;
using testing_support::TestMachine;

struct Farewell {
    std::string message;
    float speed_count = 1000;
    std::int64_t took_us = 0;
    void say(const std::string& text) {
        message = text;
        const std::int64_t start = pc::machine().now_us();
        show_farewell(message, speed_count);
        took_us = pc::machine().now_us() - start;
    }
};

struct FarewellCase {
    const char* name;
    const char* text;
    std::size_t beeps;
};

class LastWords : public testing::TestWithParam<FarewellCase> {};

TEST_P(LastWords, AreShownWholeAndBlankedAfterwards) {
    TestMachine t;
    WatchingFrontend watch(t);
    t.m.set_frontend(&watch);
    locate(22, 1);
    print_text("unten", false);
    Farewell f;
    f.say(GetParam().text);
    t.m.set_frontend(&t.frontend);
    const std::string text = GetParam().text;
    EXPECT_EQ(watch.last_speech, "  " + text + std::string(46 - text.size(), ' '));
    EXPECT_EQ(beeps(watch.tones).size(), GetParam().beeps);
    EXPECT_EQ(f.message, "");
    EXPECT_TRUE(speech_rows_blank(t));
    EXPECT_EQ(row_text(t, 22, 1, 5), "unten");  // nothing scrolled
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LastWords,
    testing::Values(FarewellCase{"died_before_day_11", "Du hast mich im Stich gelassen!!", 26},
                    FarewellCase{"died_between_days_11_and_19",
                                 "Du hast dich zu wenig um mich gekuemmert.", 34}),
    testing_support::NameField());

TEST(ShowFarewell, IsSlowerThanAMessage) {
    TestMachine t;
    Farewell f;
    f.say("ab");
    const auto b = beeps(t.frontend.tones);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(seconds(b[1].start_us - b[0].start_us), 0.1, 0.001);
    EXPECT_NEAR(seconds(f.took_us), 0.2 + 2.06418, 0.002);
}

TEST(ShowFarewell, EmptyTextStillWaitsAndBlanks) {
    TestMachine t;
    locate(1, 5);
    print_text("alt", false);
    Farewell f;
    f.say("");
    EXPECT_TRUE(t.frontend.tones.empty());
    EXPECT_NEAR(seconds(f.took_us), 2.06418, 0.002);
    EXPECT_TRUE(speech_rows_blank(t));
}

}  // namespace
