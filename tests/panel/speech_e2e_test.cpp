// The pet's greeting as a headless run shows and sounds it: which letters
// beep, the pace of the letters and the reading pause, from the sound log's
// timestamps and a row of screenshots.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_run.h"

using testing_support::GameDir;
using testing_support::Outcome;
using testing_support::text_row;

namespace {

const std::string GREETING = "Hallo! Da bist du ja wieder.";
// A key at once ends the title as soon as its chick appears (about 7 s in
// at speed 1000); the shots begin a little before the greeting can.
constexpr double TITLE_S = 6.5;
constexpr int SHOTS = 60;  // one every 0.1 s from then on

std::string script() {
    std::string s = "key SPACE\nwait " + std::to_string(TITLE_S) + "\n";
    for (int i = 1; i <= SHOTS; ++i) s += "wait 0.1\nshot s" + std::to_string(i) + "\n";
    return s + "key ESC\n";
}

}  // namespace

TEST(SpeechRun, GreetingBeepsBeforeTwentyTwoLettersAndPausesToRead) {
    // The greeting is drawn at random from the clock; find a start that
    // gives this one.
    Outcome found;
    int shown_at = -1;
    for (int second = 0; second < 60 && shown_at < 0; ++second) {
        GameDir dir;
        dir.install_record(testing_support::Record{}.lines());
        dir.write("speed.txt", "1000\r\n");
        char start[32];
        std::snprintf(start, sizeof start, "2026-12-23 10:00:%02d", second);
        Outcome o = testing_support::run_nuppel(dir, script(), start);
        ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
        // Only a first message of 22 beeps can be this greeting.
        std::size_t burst = 0;
        while (burst < o.tones.size() &&
               (burst == 0 || o.tones[burst].start_s - o.tones[burst - 1].start_s < 0.5)) {
            ++burst;
        }
        if (burst != 22) continue;
        for (int i = 1; i <= SHOTS; ++i) {
            if (text_row(o.shot("s" + std::to_string(i)), 2).substr(2, GREETING.size()) ==
                GREETING) {
                shown_at = i;
                found = o;
                break;
            }
        }
        if (shown_at >= 0) {
            // The text stays for the reading pause, then rows 1 and 2 are blank.
            int last_full = shown_at;
            while (last_full < SHOTS && text_row(o.shot("s" + std::to_string(last_full + 1)), 2)
                                                .substr(2, GREETING.size()) == GREETING) {
                ++last_full;
            }
            ASSERT_LT(last_full, SHOTS);
            EXPECT_EQ(text_row(o.shot("s" + std::to_string(last_full + 1)), 2),
                      std::string(40, ' '));
            EXPECT_EQ(text_row(o.shot("s" + std::to_string(last_full + 1)), 1),
                      std::string(40, ' '));
            // About 0.76 s of it, seen in steps of 0.1 s.
            double shown_s = (last_full - shown_at + 1) * 0.1;
            EXPECT_GE(shown_s, 0.6);
            EXPECT_LE(shown_s, 1.0);
        }
    }
    ASSERT_GE(shown_at, 0) << "no start in a minute greeted with " << GREETING;

    // Beeps of the first message: octave 1's C, one before 22 of the 28 letters.
    std::vector<testing_support::Tone> beeps;
    for (const auto& t : found.tones) {
        if (t.start_s < TITLE_S + shown_at * 0.1 && std::abs(t.freq_hz - 65.4064) < 0.01)
            beeps.push_back(t);
    }
    ASSERT_EQ(beeps.size(), 22u);
    for (const auto& b : beeps) EXPECT_NEAR(b.duration_s, 0.029167, 1e-4);
    // "Hallo" beeps letter after letter: a letter is 10,283 rounds and a frame at most.
    for (int i = 1; i < 5; ++i) {
        double step = beeps[i].start_s - beeps[i - 1].start_s;
        EXPECT_GE(step, 0.1028);
        EXPECT_LE(step, 0.1028 + 1.0 / 70 + 0.002);
    }
}
