// The reaction game played by ear: every pose of the hand starts with its
// tone, the right pose's tone an octave's C, the left one's a D. The player
// hears the C and presses Enter inside the left pose that follows (a hit) or
// still inside the right pose (a miss).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/games/game_session.h"

namespace {

using namespace games_testing;

constexpr int REACTION_ROW_AT_AGE_2 = 0;
constexpr double POSE_S = 0.3;

class ReactionPlayer {
  public:
    explicit ReactionPlayer(Pet pet) : pet_(pet) {
        last_key_s_ = open_game(pet_, script_, REACTION_ROW_AT_AGE_2);
        game_from_s_ = last_key_s_;
        // The first pose comes after the instructions and the board are up.
        look_ahead_s_ = GAME_READY_AFTER_S + 1;
    }

    // The next right pose's tone after the last key had its effect.
    double next_right_pose() const {
        const double until = last_key_s_ + look_ahead_s_;
        GameRun probe(pet_, script_, until);
        for (const Tone& t : probe.tones_between(last_key_s_ + 0.35, until)) {
            if (is_note(t, C2_HZ)) return t.start_s;
        }
        ADD_FAILURE() << "no right pose after " << last_key_s_;
        return until;
    }

    // Enter in the middle of the left pose after the next right one, or in
    // the middle of that right pose.
    double answer(bool left) {
        const double right_pose = next_right_pose();
        last_key_s_ = right_pose + (left ? POSE_S * 1.5 : POSE_S * 0.5);
        script_.key(last_key_s_, "ENTER");
        look_ahead_s_ = 3;
        return last_key_s_;
    }

    Script& script() { return script_; }
    double last_key_s() const { return last_key_s_; }
    // The key that left the instructions: all notes after it are the game's.
    double game_from_s() const { return game_from_s_; }
    const Pet& pet() const { return pet_; }

  private:
    Pet pet_;
    Script script_;
    double last_key_s_ = 0;
    double look_ahead_s_ = 0;
    double game_from_s_ = 0;
};

struct ReactionCase {
    const char* name;
    const char* answers;  // L: Enter in a left pose, R: in a right pose
    int happiness_before;
    int happiness_after;  // as saved, after the panel's cut to 5
    friend void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.answers; }
};

class ReactionScore : public testing::TestWithParam<ReactionCase> {};

TEST_P(ReactionScore, HitsInTheLeftPoseEarnHeartsFromThree) {
    const ReactionCase& c = GetParam();
    ReactionPlayer player(Pet{2, 5, c.happiness_before, 0});
    int hits = 0;
    for (const char* a = c.answers; *a != '\0'; ++a) {
        player.answer(*a == 'L');
        hits += *a == 'L';
    }
    const double end_s = player.last_key_s();
    player.script().key(end_s + 5, "ESC");
    GameRun run(player.pet(), player.script());
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    EXPECT_EQ(run.saved(2), c.happiness_after);
    EXPECT_EQ(run.saved(3), 4) << "a food unit for the game";

    // A hit sounds the rising tune, a miss the low tone.
    int tunes = 0, low_tones = 0;
    for (const Tone& t : run.tones_between(player.game_from_s(), end_s + 1)) {
        tunes += is_note(t, C3_HZ);
        low_tones += is_note(t, C1_HZ) && t.duration_s > 0.17;
    }
    EXPECT_EQ(tunes, hits);
    EXPECT_EQ(low_tones, 5 - hits);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReactionScore,
                         testing::Values(ReactionCase{"NoHitNoHeart", "RRRRR", 2, 2},
                                         ReactionCase{"TwoHitsLeaveTheHearts", "LLRRR", 2, 2},
                                         ReactionCase{"ThreeHitsOneHeart", "LRLRL", 2, 3},
                                         ReactionCase{"FourHitsTwoHearts", "LLLRL", 2, 4},
                                         ReactionCase{"FiveHitsTwoHearts", "LLLLL", 2, 4},
                                         ReactionCase{"FourHitsFromFourStopAtFive", "RLLLL", 4, 5}),
                         [](const testing::TestParamInfo<ReactionCase>& info) {
                             return info.param.name;
                         });

bool hand_points_left(const pc::IndexedImage& img) {
    return at(img, 138, 80) == 14 && at(img, 182, 80) == 11;
}
bool hand_points_right(const pc::IndexedImage& img) {
    return at(img, 138, 80) == 11 && at(img, 182, 80) == 14;
}

TEST(ReactionGame, AHitCountsOnTheBoardAndTheNextAttemptStartsPointingLeft) {
    ReactionPlayer player(Pet{2, 5, 2, 0});
    const double right_pose = player.next_right_pose();
    player.script().shot(right_pose + 0.1, "right").shot(right_pose + 0.4, "left");
    const double hit = player.answer(true);
    player.script().shot(hit + 0.25, "after");
    GameRun run(player.pet(), player.script(), hit + 1);

    auto right = run.shot("right");
    EXPECT_TRUE(hand_points_right(right));
    EXPECT_EQ(count(right, 9, 150, 43, 170, 57), count(run.shot("left"), 9, 150, 43, 170, 57))
        << "the arrow stays";
    EXPECT_GT(count(right, 9, 150, 43, 170, 57), 20);
    EXPECT_EQ(trimmed_row(right, 22), "Versuch Nr:  1");
    EXPECT_EQ(trimmed_row(right, 23), "Richtige..:  0");
    EXPECT_EQ(ink(right, 22, 2), 9);
    EXPECT_TRUE(hand_points_left(run.shot("left")));

    auto after = run.shot("after");
    EXPECT_TRUE(hand_points_left(after));
    EXPECT_EQ(trimmed_row(after, 22), "Versuch Nr:  2");
    EXPECT_EQ(trimmed_row(after, 23), "Richtige..:  1");
    EXPECT_EQ(at(after, 100, 30), 11) << "sky";
    EXPECT_EQ(at(after, 100, 140), 10) << "meadow";
    EXPECT_EQ(at(after, 80, 20), 1);
    EXPECT_EQ(at(after, 79, 19), 9);
}

TEST(ReactionGame, WithoutAKeyThePosesGoOnAndTheAttemptNeverEnds) {
    ReactionPlayer player(Pet{2, 5, 2, 0});
    const double from = player.last_key_s();
    player.script().shot(from + 14, "late");
    GameRun run(player.pet(), player.script(), from + 15);
    int lefts = 0, rights = 0;
    for (const Tone& t : run.tones_between(from + 4, from + 14)) {
        lefts += is_note(t, D2_HZ);
        rights += is_note(t, C2_HZ);
    }
    EXPECT_GE(lefts, 16);
    EXPECT_NEAR(lefts, rights, 1);
    EXPECT_EQ(trimmed_row(run.shot("late"), 22), "Versuch Nr:  1");
}

// Only one key is judged after a pose; the next read swallows the second.
TEST(ReactionGame, TheSecondOfTwoQuickPressesIsSwallowed) {
    ReactionPlayer player(Pet{2, 5, 2, 0});
    const double right_pose = player.next_right_pose();
    player.script().key(right_pose + 0.40, "ENTER").key(right_pose + 0.42, "ENTER");
    player.script().shot(right_pose + 3, "later");
    GameRun run(player.pet(), player.script(), right_pose + 3.5);
    int tunes = 0, low_tones = 0;
    for (const Tone& t : run.tones_between(right_pose, right_pose + 3)) {
        tunes += is_note(t, C3_HZ);
        low_tones += is_note(t, C1_HZ);
    }
    EXPECT_EQ(tunes, 1);
    EXPECT_EQ(low_tones, 0);
    auto later = run.shot("later");
    EXPECT_EQ(trimmed_row(later, 22), "Versuch Nr:  2");
    EXPECT_EQ(trimmed_row(later, 23), "Richtige..:  1");
}

// Keys typed during a right pose: the check after the pose takes the first,
// then the reads before the next check each swallow one; a fifth key is the
// one judged after the left pose.
TEST(ReactionGame, EveryReadTakesOneWaitingKey) {
    for (int others : {3, 4}) {
        SCOPED_TRACE(std::to_string(others) + " keys before Enter");
        ReactionPlayer player(Pet{2, 5, 2, 0});
        const double right_pose = player.next_right_pose();
        double t = right_pose + 0.1;
        for (int i = 0; i < others; ++i) player.script().key(t += 0.01, "x");
        player.script().key(t += 0.01, "ENTER");
        GameRun run(player.pet(), player.script(), right_pose + 2);
        int tunes = 0;
        for (const Tone& tone : run.tones_between(right_pose, right_pose + 2)) {
            tunes += is_note(tone, C3_HZ);
        }
        EXPECT_EQ(tunes, others == 4 ? 1 : 0);
    }
}

TEST(ReactionGame, InstructionsWaitForAKey) {
    const Pet pet{2, 5, 2, 0};
    Script s;
    const double menu_s = open_menu(pet, s);
    s.key(menu_s + 0.1, "ENTER").shot(menu_s + 10, "instructions");
    GameRun run(pet, s, menu_s + 11);
    auto img = run.shot("instructions");
    EXPECT_EQ(trimmed_row(img, 2), "R E A K T I O N");
    EXPECT_EQ(ink(img, 2, 12), 10);
    EXPECT_EQ(ink(img, 4, 1), 14);
    EXPECT_EQ(trimmed_row(img, 7), "Bei diesem Spiel kannst du");
    EXPECT_EQ(trimmed_row(img, 9), "deine Reaktion testen.");
    EXPECT_EQ(trimmed_row(img, 11), "Druecke [ENTER], wenn Nuppelchen's");
    EXPECT_EQ(trimmed_row(img, 13), "Hand in die gleiche Richtung zeigt wie");
    EXPECT_EQ(trimmed_row(img, 15), "der Pfeil.");
    EXPECT_EQ(ink(img, 15, 2), 15);
}

}  // namespace
