/*
 * Checks what show_message shows and sounds while the pet talks, and what it leaves behind. Talk
 * draws a pet in its room and times one call on the machine's clock; the tests then compare
 * pixels, tones and the values the call wrote back. Where a test must see the text or the beak in
 * mid-speech, a WatchingFrontend takes the place of the machine's own recorder, because the text
 * is blanked and the beak closed by the time the call returns. The TestMachine comes first in
 * every test, since Talk draws as soon as it is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "panel/panel.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "tests/panel/speech_fixture.h"
#include "tests/support/case_names.h"

namespace {

using namespace panel_test;
using scene_test::Pet;
using testing_support::TestMachine;

struct Talk {
    Pet pet;
    std::int16_t mouth_offset = 0;
    std::string message;
    float speed_count = 1000;
    std::int64_t took_us = 0;

    explicit Talk(std::int16_t age_days = 0) {
        pet.age_days = age_days;
        pet.draw_room();
        pet.draw();
    }
    void say(const std::string& text) {
        // show_message empties the text it is given, so it gets this member and not the caller's
        // string.
        message = text;
        const std::int64_t start = pc::machine().now_us();
        show_message(pet.pet_x, pet.pet_y, mouth_offset, message, pet.age_days, speed_count);
        took_us = pc::machine().now_us() - start;
    }
};

TEST(ShowMessage, SpeaksLetterByLetterAndClearsUp) {
    TestMachine t;
    WatchingFrontend watch(t);
    t.m.set_frontend(&watch);
    Talk talk;
    const auto before = t.snapshot();
    talk.say("Hallo! Da bist du ja wieder.");

    EXPECT_EQ(watch.last_speech.substr(0, 40), "  Hallo! Da bist du ja wieder.          ");
    // Which letters beeped, from when the beeps started.
    const auto b = beeps(watch.tones);
    ASSERT_EQ(b.size(), 22u);
    // The first beep comes before letter 1 and the last before letter 28, so 27 letter times lie
    // between them.
    const double letter_us = double(b.back().start_us - b.front().start_us) / 27;
    std::vector<int> beeped;
    for (const pc::Tone& tone : b) {
        beeped.push_back(1 + int(std::lround((tone.start_us - b.front().start_us) / letter_us)));
    }
    // Silent are 7, 8, 11, 16, 19 and 22: the blank after the exclamation mark and the first
    // letter of each later word.
    EXPECT_EQ(beeped, (std::vector<int>{1,  2,  3,  4,  5,  6,  9,  10, 12, 13, 14,
                                        15, 17, 18, 20, 21, 23, 24, 25, 26, 27, 28}));
    // Two letters make one opening, so 28 letters give 14.
    EXPECT_EQ(watch.mouth_openings, 14);
    EXPECT_EQ(talk.mouth_offset, 0);
    EXPECT_EQ(talk.message, "");
    EXPECT_TRUE(speech_rows_blank(t));
    // The beak is closed again as the pet was drawn.
    EXPECT_EQ(t.snapshot(), before);
    // The watcher is destroyed before the machine, so the machine gets its own frontend back
    // first.
    t.m.set_frontend(&t.frontend);
}

struct BeepCase {
    const char* name;
    const char* text;
    std::size_t beeps;
};

class Beeps : public testing::TestWithParam<BeepCase> {};

TEST_P(Beeps, StartEveryWord) {
    TestMachine t;
    Talk talk;
    talk.say(GetParam().text);
    EXPECT_EQ(beeps(t.frontend.tones).size(), GetParam().beeps);
}

// The counts follow one rule: a character is silent when the one before it is a blank, '!' or '?'.
// In "Na? So" the N, a, ? and o beep, which makes 4. Exactly ten blanks are the exception and lose
// even the first beep.
INSTANTIATE_TEST_SUITE_P(
    Texts, Beeps,
    testing::Values(BeepCase{"greeting", "Hallo! Da bist du ja wieder.", 22},
                    BeepCase{"refusal", "NEIN!!! Mir ist nicht nach spielen!!!", 27},
                    BeepCase{"blank_then_letter", " a", 1}, BeepCase{"marks_only", "!!", 1},
                    BeepCase{"question_then_word", "Na? So", 4}, BeepCase{"umlaut", "Lässt", 5},
                    BeepCase{"eleven_blanks", "           ", 1},
                    BeepCase{"ten_blanks_chewing", "          ", 0}),
    testing_support::NameField());

TEST(ShowMessage, TenBlanksAreSilentChewingWithoutAPause) {
    TestMachine t;
    WatchingFrontend watch(t);
    t.m.set_frontend(&watch);
    Talk chewing;
    chewing.say("          ");
    Talk talking;
    talking.say("aaaaaaaaaa");
    t.m.set_frontend(&t.frontend);

    EXPECT_EQ(beeps(watch.tones).size(), 10u);  // all from the second text
    EXPECT_EQ(watch.mouth_openings, 10);
    EXPECT_EQ(chewing.message, "");
    EXPECT_EQ(chewing.mouth_offset, 0);
    EXPECT_TRUE(speech_rows_blank(t));
    // Both texts have ten letters at the same pace, so the difference in time is the reading pause
    // alone.
    EXPECT_NEAR(seconds(talking.took_us - chewing.took_us), 0.764, 0.02);
}

TEST(ShowMessage, EmptyMessageDoesNothing) {
    TestMachine t;
    Talk talk;
    locate(1, 1);
    print_text("x", false);
    const auto before = t.snapshot();
    // A call that went through its usual clearing up would set this to 0 and blank the x in row 1.
    talk.mouth_offset = 3;
    talk.say("");
    EXPECT_EQ(talk.took_us, 0);
    EXPECT_TRUE(t.frontend.tones.empty());
    EXPECT_EQ(t.snapshot(), before);
    EXPECT_EQ(talk.mouth_offset, 3);
}

TEST(ShowMessage, PacesLettersAndTheReadingPause) {
    TestMachine t;
    Talk talk;
    talk.say("ab");
    const auto b = beeps(t.frontend.tones);
    ASSERT_EQ(b.size(), 2u);
    const double letter = seconds(b[1].start_us - b[0].start_us);
    EXPECT_GE(letter, 0.1028);  // 10,283 rounds, then up to a frame
    EXPECT_LE(letter, 0.1028 + 1 / 70.0 + 0.001);
    EXPECT_NEAR(seconds(talk.took_us) - 2 * letter, 0.764, 0.016);
}

TEST(ShowMessage, AtSpeedZeroOnlyTheFramePacesTheLetters) {
    TestMachine t;
    Talk talk;
    talk.speed_count = 0;
    talk.say("abc");
    // Three frames are about 0.043 s, which leaves no room for the 0.764 s reading pause either:
    // it shrinks with the speed count too.
    EXPECT_LE(seconds(talk.took_us), 3 / 70.0 + 0.002);
}

struct BeakCase {
    std::int16_t age_days;
    std::int16_t pet_y_after;
    int r;
};

class TalkingBeak : public testing::TestWithParam<BeakCase> {};

TEST_P(TalkingBeak, HasTheSizeAndHeightOfTheStage) {
    const BeakCase& c = GetParam();
    TestMachine t;
    Talk talk(c.age_days);
    talk.say("Hm");
    EXPECT_EQ(talk.pet.pet_y, c.pet_y_after);
    // The beak's middle line lies four rows below pet_y, so a wrong height fails here as surely as
    // a wrong size.
    const int y = c.pet_y_after + 4;
    EXPECT_EQ(t.at(159 - c.r, y), 42) << "middle line's end";
    EXPECT_EQ(t.at(159 + c.r, y), 42) << "middle line's end";
    EXPECT_NE(t.at(159 - c.r - 1, y), 42) << "beyond the middle line";
    EXPECT_EQ(t.at(159, y + 1), 43) << "lower half";
    EXPECT_EQ(t.at(159, y - 1), 43) << "upper half";
}

INSTANTIATE_TEST_SUITE_P(Ages, TalkingBeak,
                         testing::Values(BeakCase{0, 101, 4}, BeakCase{2, 101, 4},
                                         BeakCase{3, 80, 6}, BeakCase{6, 72, 6}, BeakCase{7, 51, 4},
                                         BeakCase{30, 51, 4}),
                         [](const testing::TestParamInfo<BeakCase>& i) {
                             return "age_" + testing_support::number_name(i.param.age_days);
                         });

TEST(ShowMessage, GrownHenTalksHigherEvenFromAnotherHeight) {
    TestMachine t;
    Talk talk(9);
    // Set after the drawing, so the call itself has to bring the hen back to 51.
    talk.pet.pet_y = 72;
    talk.say("Na");
    EXPECT_EQ(talk.pet.pet_y, 51);
}

TEST(ShowMessage, LongTextRunsOnIntoRowThreeAndIsBlanked) {
    TestMachine t;
    WatchingFrontend watch(t);
    t.m.set_frontend(&watch);
    Talk talk;
    locate(22, 1);
    print_text("unten", false);
    const std::string text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNO";  // 41 letters
    talk.say(text);
    t.m.set_frontend(&t.frontend);
    // Two blanks and 38 letters fill row 2; the last three letters and five blanks are the eight
    // cells watched in row 3.
    EXPECT_EQ(watch.last_speech, "  " + text + std::string(5, ' '));
    EXPECT_TRUE(speech_rows_blank(t));
    EXPECT_EQ(row_text(t, 22, 1, 5), "unten");
}

}  // namespace
