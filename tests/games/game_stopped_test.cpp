// A run stopped while a game is played: the game ends as its own end would,
// the menu takes the food unit the game costs, and then the run saves.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/games/game_session.h"

namespace {

using namespace games_testing;

constexpr int HAPPINESS = 2;
constexpr int SATIETY = 3;

struct StoppedCase {
    const char* name;
    int downs;  // from the top entry of a pet of age 7
    // Stopped in the game, or still in the menu (no game, no food unit).
    bool in_a_game;
};
void PrintTo(const StoppedCase& c, std::ostream* os) {
    *os << c.name;
}

class StoppedInAGame : public testing::TestWithParam<StoppedCase> {};

TEST_P(StoppedInAGame, TakesTheGamesFoodUnitBeforeTheRunEnds) {
    const StoppedCase& c = GetParam();
    const Pet pet{7, 5, 2, 0};
    Script s;
    double stop_s = 0;
    if (c.in_a_game) {
        stop_s = open_game(pet, s, c.downs) + GAME_READY_AFTER_S + 3;
    } else {
        stop_s = open_menu(pet, s) + 2;
    }
    s.shot(stop_s - 0.5, "before-the-stop");
    GameRun run(pet, s, stop_s);
    EXPECT_EQ(run.outcome.exit_status, 3) << "the timeout stops it: " << run.outcome.stderr_text;
    auto img = run.shot("before-the-stop");
    if (c.in_a_game) {
        EXPECT_NE(trimmed_row(img, 2), "S P I E L E") << "in the game, past the menu";
    } else {
        EXPECT_EQ(trimmed_row(img, 2), "S P I E L E");
    }
    EXPECT_EQ(run.saved(SATIETY), c.in_a_game ? 4 : 5);
    EXPECT_EQ(run.saved(HAPPINESS), 2) << "no hearts won in three seconds of any game";
}

INSTANTIATE_TEST_SUITE_P(
    Games, StoppedInAGame,
    testing::Values(StoppedCase{"street_hockey", 0, true}, StoppedCase{"basket_game", 1, true},
                    StoppedCase{"reaction_game", 2, true}, StoppedCase{"treasure_chest", 3, true},
                    StoppedCase{"in_the_menu", 0, false}),
    [](const testing::TestParamInfo<StoppedCase>& info) { return std::string(info.param.name); });

}  // namespace
