// The treasure chest as a player guesses: the frame moved over a chest,
// Enter to open it, the gold or the empty inside, and "Nochmals? (y/n)".
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/games/game_session.h"

namespace {

using namespace games_testing;

// Counted from 0: InstructionsWaitForAKey gets to the same game with a single DOWN from where the
// menu starts.
constexpr int TREASURE_ROW_AT_AGE_3 = 1;
// After the wipes around the instructions the first round is on the screen.
constexpr double FIRST_ROUND_AFTER_S = GAME_READY_AFTER_S;
constexpr int FRAME_BLUE = 9;
constexpr int LID = 114;
constexpr int OUTLINE = 185;
constexpr int GOLD = 14;
constexpr int EMPTY_INSIDE = 112;

// Left side of a chest, numbered from 1: chests 1, 2 and 3 stand at x 30, 130 and 230. The pixel
// probes below are offsets from this value, so a change here moves them all.
int chest_x(int chest) {
    return 30 + 100 * (chest - 1);
}

// Which chest the frame stands around: its left and right edges at the
// chest's sides, and no frame anywhere else.
int framed_chest(const pc::IndexedImage& img) {
    // Gives 0 when no chest is framed and -1 when more than one is, so a comparison with a chest
    // number fails in both cases. For chest 2 the probes are x 120 and 175 at height 100, and x
    // 140 at height 80.
    int found = 0;
    for (int chest = 1; chest <= 3; ++chest) {
        const int left = chest_x(chest) - 10;
        if (at(img, left, 100) == FRAME_BLUE && at(img, left + 55, 100) == FRAME_BLUE &&
            at(img, left + 20, 80) == FRAME_BLUE) {
            if (found != 0) return -1;
            found = chest;
        }
    }
    return found;
}

// The lid's colour alone does not tell open from closed, since a closed chest shows it too, lower
// down at height 105. What counts is the lid and its outline standing at heights 85 and 90, so all
// three pixels must match.
bool lid_open(const pc::IndexedImage& img, int chest) {
    const int x = chest_x(chest);
    return at(img, x + 20, 90) == LID && at(img, x + 5, 90) == OUTLINE &&
           at(img, x + 20, 85) == OUTLINE;
}

// Compared letter for letter with the row on the screen, so the spelling without the second A has
// to stay: with it added, a right guess would be counted as a wrong one.
const char* const CONGRATULATION = "C O N G R T U L A T I O N S !!!";
const char* const WRONG = "Schlecht geraten!!!";

// Expects the frame at the left chest, where each round starts it. Chest 3 takes RIGHT at 0.01 and
// 0.02 s and ENTER at 0.03 s; chest 1 takes ENTER alone. The time is a copy, so the caller's round
// start stays as it was.
void choose(Script& s, double at_s, int chest) {
    for (int i = 1; i < chest; ++i) s.key(at_s += 0.01, "RIGHT");
    s.key(at_s + 0.01, "ENTER");
}

// Rounds are played until a right and a wrong guess have both been seen,
// each round at another chest; a round's result is looked at before the
// question is answered.
TEST(TreasureChest, ARightGuessAddsAHeartAWrongOneDoesNot) {
    const Pet pet{3, 5, 0, 0};
    Script s;
    double round_s = open_game(pet, s, TREASURE_ROW_AT_AGE_3) + FIRST_ROUND_AFTER_S;
    const double game_from = round_s - FIRST_ROUND_AFTER_S;
    int rights = 0, wrongs = 0, rounds = 0;
    // Each pass lengthens the same script and plays it again from the beginning, which relies on
    // equal keys finding the gold in the same places. Since the loop stops at the first guess of
    // the other kind, either the rights or the wrongs end at exactly 1.
    while (rights == 0 || wrongs == 0) {
        ASSERT_LT(rounds, 12) << "the gold never or always lay under the frame";
        const int chest = rounds % 3 + 1;
        choose(s, round_s, chest);
        const std::string name = "round" + std::to_string(rounds);
        // Taken after the last key of the choice, at most 0.03 s into the round, and before the
        // answer at 0.5 s. The probe run ends at 0.4 s, with the question still open.
        s.shot(round_s + 0.3, name);
        GameRun probe(pet, s, round_s + 0.4);
        auto img = probe.shot(name);
        const std::string message = trimmed_row(img, 4);
        SCOPED_TRACE(name + ": " + message);
        EXPECT_TRUE(lid_open(img, chest));
        EXPECT_EQ(framed_chest(img), chest);
        const bool right = message == CONGRATULATION;
        if (right) {
            ++rights;
            EXPECT_EQ(ink(img, 4, 5), 112);
            EXPECT_EQ(at(img, chest_x(chest) + 20, 97), GOLD);
        } else {
            ++wrongs;
            EXPECT_EQ(message, WRONG);
            EXPECT_EQ(ink(img, 4, 10), 14);
            EXPECT_EQ(at(img, chest_x(chest) + 4, 99), EMPTY_INSIDE);
            EXPECT_EQ(at(img, chest_x(chest) + 10, 97), EMPTY_INSIDE);
            EXPECT_EQ(count(img, GOLD, 0, 60, 319, 140), 0) << "the gold stays hidden";
        }
        ++rounds;
        // Decided after this round has been counted, so that "n" is pressed in the very round that
        // completes the pair and the loop ends together with the game.
        const bool done = rights > 0 && wrongs > 0;
        s.key(round_s + 0.5, done ? "n" : "y");
        round_s += 1;
    }
    ASSERT_LT(rights, 5) << "the panel would hide further hearts";
    s.key(round_s + 5, "ESC");
    GameRun run(pet, s);
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    // The pet starts with no hearts and 5 food units, so the hearts saved equal the right guesses,
    // and 4 units remain however many rounds were played.
    EXPECT_EQ(run.saved(2), rights);
    EXPECT_EQ(run.saved(3), 4) << "one food unit for the whole game";
    int tunes = 0, low_tones = 0;
    // The round start has already moved a second past the last round, so the span takes in the
    // last result's tone as well.
    for (const Tone& t : run.tones_between(game_from, round_s)) {
        tunes += is_note(t, C3_HZ);
        low_tones += is_note(t, C1_HZ);
    }
    EXPECT_EQ(tunes, rights);
    EXPECT_EQ(low_tones, wrongs);
}

TEST(TreasureChest, TheFrameStartsLeftEveryRoundAndStopsAtTheOuterChests) {
    const Pet pet{3, 5, 0, 0};
    Script s;
    const double round_s = open_game(pet, s, TREASURE_ROW_AT_AGE_3) + FIRST_ROUND_AFTER_S;
    s.shot(round_s, "start");
    // LEFT at the leftmost chest must leave the frame there and not carry it round to the right
    // one.
    s.key(round_s + 0.1, "LEFT").shot(round_s + 0.2, "left");
    s.key(round_s + 0.3, "RIGHT").shot(round_s + 0.4, "middle");
    // From the middle chest the first RIGHT reaches chest 3 and the second has nowhere to go,
    // which shows the stop at the right end.
    s.key(round_s + 0.5, "RIGHT").key(round_s + 0.51, "RIGHT").shot(round_s + 0.6, "right");
    s.key(round_s + 0.7, "ENTER").shot(round_s + 0.8, "opened");
    s.key(round_s + 0.9, "y").shot(round_s + 1.2, "again");
    s.key(round_s + 1.3, "n");
    GameRun run(pet, s, round_s + 2);
    EXPECT_EQ(framed_chest(run.shot("start")), 1);
    EXPECT_EQ(framed_chest(run.shot("left")), 1);
    EXPECT_EQ(framed_chest(run.shot("middle")), 2);
    EXPECT_EQ(framed_chest(run.shot("right")), 3);
    auto opened = run.shot("opened");
    EXPECT_TRUE(lid_open(opened, 3));
    EXPECT_FALSE(lid_open(opened, 1));
    EXPECT_FALSE(lid_open(opened, 2));
    EXPECT_EQ(trimmed_row(opened, 20), "Nochmals? (y/n)");
    auto again = run.shot("again");
    EXPECT_EQ(framed_chest(again), 1);
    EXPECT_EQ(trimmed_row(again, 4), "") << "a new round clears the screen";
    EXPECT_EQ(trimmed_row(again, 20), "");
    for (int chest = 1; chest <= 3; ++chest) {
        EXPECT_FALSE(lid_open(again, chest));
        EXPECT_EQ(at(again, chest_x(chest) + 15, 105), LID) << "closed chest " << chest;
        EXPECT_EQ(at(again, chest_x(chest) + 33, 103), 113) << "its side";
    }
    EXPECT_EQ(trimmed_row(again, 2), "S C H A T Z T R U H E");
}

TEST(TreasureChest, TheEnterThatLeavesTheInstructionsOpensTheLeftChest) {
    const Pet pet{3, 5, 0, 0};
    Script s;
    // One ENTER does both jobs here, so the script needs no further key before the question
    // appears.
    const double t = open_game(pet, s, TREASURE_ROW_AT_AGE_3, "ENTER");
    s.shot(t + FIRST_ROUND_AFTER_S, "opened");
    s.key(t + FIRST_ROUND_AFTER_S + 0.1, "n");
    GameRun run(pet, s, t + FIRST_ROUND_AFTER_S + 1);
    auto opened = run.shot("opened");
    EXPECT_TRUE(lid_open(opened, 1));
    EXPECT_EQ(framed_chest(opened), 1);
    EXPECT_EQ(trimmed_row(opened, 20), "Nochmals? (y/n)");
}

TEST(TreasureChest, InstructionsWaitForAKey) {
    const Pet pet{3, 5, 0, 0};
    Script s;
    const double menu_s = open_menu(pet, s);
    s.key(menu_s + 0.1, "DOWN").key(menu_s + 0.2, "ENTER").shot(menu_s + 10, "instructions");
    GameRun run(pet, s, menu_s + 11);
    auto img = run.shot("instructions");
    EXPECT_EQ(trimmed_row(img, 2), "S C H A T Z T R U H E");
    EXPECT_EQ(ink(img, 2, 10), 10);
    EXPECT_EQ(ink(img, 3, 40), 14);
    EXPECT_EQ(trimmed_row(img, 7), "Rate, in welcher Schatztruhe");
    EXPECT_EQ(trimmed_row(img, 9), "das Gold versteckt ist.");
    EXPECT_EQ(trimmed_row(img, 11), "Auswahl erfolgt durch Cursor-Tasten.");
    EXPECT_EQ(ink(img, 11, 2), 15);
}

// The name becomes part of the test's name, while failures print the key.
struct AnswerCase {
    const char* name;
    const char* key;
    bool another_round;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.key; }
};

class NochmalsAnswer : public testing::TestWithParam<AnswerCase> {};

// Keys that answer nothing leave the question standing, with the last
// round's chests and message still shown.
TEST_P(NochmalsAnswer, OnlyYesOrNoGoOn) {
    const Pet pet{3, 5, 0, 0};
    Script s;
    const double round_s = open_game(pet, s, TREASURE_ROW_AT_AGE_3, "ENTER") + FIRST_ROUND_AFTER_S;
    double t = round_s;
    // The time moves on with each key, so the sixth comes 0.3 s after the first look at the
    // question. ENTER and LEFT are among them because they do act during a round.
    for (const char* other : {"x", "1", "SPACE", "ENTER", "LEFT", "q"}) s.key(t += 0.05, other);
    s.shot(t + 0.1, "asking");
    s.key(t + 0.2, GetParam().key).shot(t + WIPE_S + 1, "after");
    // A new round has to be finished as well, so that both kinds of answer are back in the room
    // before the ESC that ends the program.
    if (GetParam().another_round) s.key(t + WIPE_S + 1.1, "ENTER").key(t + WIPE_S + 1.2, "n");
    s.key(t + 2 * WIPE_S + 3, "ESC");
    GameRun run(pet, s);
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    auto asking = run.shot("asking");
    EXPECT_EQ(trimmed_row(asking, 20), "Nochmals? (y/n)");
    EXPECT_EQ(ink(asking, 20, 2), 15);
    EXPECT_TRUE(lid_open(asking, 1));
    // Whether the left chest held the gold is left open, so either message will do.
    EXPECT_NE(trimmed_row(asking, 4), "");
    auto after = run.shot("after");
    if (GetParam().another_round) {
        EXPECT_EQ(framed_chest(after), 1);
        EXPECT_FALSE(lid_open(after, 1));
    } else {
        EXPECT_EQ(at(after, 200, 60), 11) << "back in the lit room";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NochmalsAnswer,
    testing::Values(AnswerCase{"SmallY", "y", true}, AnswerCase{"CapitalY", "Y", true},
                    AnswerCase{"SmallN", "n", false}, AnswerCase{"CapitalN", "N", false},
                    AnswerCase{"Esc", "ESC", false}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

}  // namespace
