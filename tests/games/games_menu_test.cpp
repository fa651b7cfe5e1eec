// The games menu as the player meets it after pressing "2": the games of
// the pet's age on their rows, the star that marks one, and the way back to
// the room, with a food unit charged only for a game played.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/games/game_session.h"

namespace {

using namespace games_testing;

constexpr int SATIETY = 3;
constexpr int FIRST_ENTRY_ROW = 8;

struct MenuCase {
    int age_days;
    std::vector<std::string> entries;  // top row first
    friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << "age " << c.age_days; }
};

class MenuByAge : public testing::TestWithParam<MenuCase> {};

std::string padded(std::string s) {
    s.resize(40, ' ');
    return s;
}

std::string double_line() {
    std::string r;
    for (int i = 0; i < 40; ++i) r += "═";
    return r;
}

std::string entry_line(const std::string& label, bool starred) {
    return std::string(starred ? "(*)" : "( )") + "  " + label;
}

TEST_P(MenuByAge, ListsItsGamesAndTheStarStopsAtTheEnds) {
    const MenuCase& c = GetParam();
    const int entries = static_cast<int>(c.entries.size());
    const Pet pet{c.age_days, 5, 2, 0};
    Script s;
    const double menu_s = open_menu(pet, s);
    s.shot(menu_s, "menu");
    s.key(menu_s + 0.1, "UP").shot(menu_s + 0.5, "up");
    // One press more than there are rows to go down.
    for (int i = 0; i < entries; ++i) s.key(menu_s + 0.6 + 0.01 * i, "DOWN");
    s.shot(menu_s + 1, "down");
    s.key(menu_s + 1.1, "ESC").shot(menu_s + 1.1 + WIPE_S + 1, "room");
    s.key(menu_s + 1.1 + WIPE_S + 1.5, "ESC");
    GameRun run(pet, s);
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;

    auto menu = run.shot("menu");
    EXPECT_EQ(text_row(menu, 2), padded("               S P I E L E"));
    EXPECT_EQ(ink(menu, 2, 16), 10);
    EXPECT_EQ(text_row(menu, 3), double_line());
    EXPECT_EQ(ink(menu, 3, 1), 1);
    EXPECT_EQ(text_row(menu, 4), text_row(menu, 3));
    EXPECT_EQ(ink(menu, 4, 40), 2);
    for (int row = 5; row <= 24; ++row) {
        const int entry = (row - FIRST_ENTRY_ROW) / 2;
        const bool on_entry = row >= FIRST_ENTRY_ROW && row % 2 == 0 && entry < entries;
        SCOPED_TRACE("row " + std::to_string(row));
        if (on_entry) {
            EXPECT_EQ(trimmed_row(menu, row), entry_line(c.entries[entry], entry == 0));
            EXPECT_EQ(text_row(menu, row).substr(4, 3), entry == 0 ? "(*)" : "( )");
            EXPECT_EQ(ink(menu, row, 5), 9);
            EXPECT_EQ(ink(menu, row, 11), 9);
        } else {
            EXPECT_EQ(trimmed_row(menu, row), "");
        }
    }
    EXPECT_EQ(ink(menu, FIRST_ENTRY_ROW, 6), 4) << "the red star";

    auto up = run.shot("up");
    EXPECT_EQ(text_row(up, FIRST_ENTRY_ROW).substr(4, 3), "(*)") << "up on the top row";
    auto down = run.shot("down");
    const int last_row = FIRST_ENTRY_ROW + 2 * (entries - 1);
    for (int i = 0; i < entries; ++i) {
        const int row = FIRST_ENTRY_ROW + 2 * i;
        EXPECT_EQ(text_row(down, row).substr(4, 3), row == last_row ? "(*)" : "( )")
            << "row " << row;
    }

    // Leaving with Esc plays nothing and costs nothing.
    auto room = run.shot("room");
    EXPECT_EQ(at(room, 200, 60), 11) << "the lit room is back";
    EXPECT_EQ(run.saved(3), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Games, MenuByAge,
    testing::Values(MenuCase{2, {"REAKTION"}}, MenuCase{3, {"REAKTION", "SCHATZTRUHE"}},
                    MenuCase{6, {"KORB-SPIEL", "REAKTION", "SCHATZTRUHE"}},
                    MenuCase{7, {"STREET HOCKEY", "KORB-SPIEL", "REAKTION", "SCHATZTRUHE"}}),
    [](const testing::TestParamInfo<MenuCase>& info) {
        return "Age" + std::to_string(info.param.age_days);
    });

TEST(GamesMenu, AGamePlayedCostsAFoodUnitAndThenThePetWillNotPlay) {
    const Pet pet{3, 4, 0, 0};
    Script s;
    // The treasure chest: the Enter that leaves its instructions opens the
    // left chest at once, and "n" ends it.
    const double t = open_game(pet, s, 1, "ENTER");
    s.key(t + 0.5, "n");
    const double back = t + GAME_READY_AFTER_S + WIPE_S;
    s.shot(back, "room");
    s.key(back + 0.5, "2");
    s.shot(back + 5, "refused");
    s.key(back + 6, "ESC");
    GameRun run(pet, s);
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    EXPECT_EQ(at(run.shot("room"), 200, 60), 11);
    EXPECT_NE(trimmed_row(run.shot("refused"), 2), "S P I E L E") << "no menu at satiety 3";
    EXPECT_EQ(at(run.shot("refused"), 200, 60), 11);
    EXPECT_EQ(run.saved(3), SATIETY);
}

// The end of the menu draws the pet well, whatever its state; the care
// loop shows the illness again only when it next draws the pet.
TEST(GamesMenu, AnIllPetComesBackDrawnWell) {
    const Pet pet{2, 5, 2, 5};
    Script stay;
    stay.key(1, "x").shot(25, "ill");
    GameRun in_the_room(pet, stay, 26);
    Script s;
    const double menu_s = open_menu(pet, s);
    s.key(menu_s + 0.1, "ESC").shot(menu_s + WIPE_S + 1, "after");
    s.key(menu_s + WIPE_S + 1.5, "ESC");
    GameRun run(pet, s);
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    constexpr int SPOT_RED = 40;
    EXPECT_GT(count(in_the_room.shot("ill"), SPOT_RED, 130, 80, 190, 125), 0);
    auto after = run.shot("after");
    EXPECT_EQ(count(after, SPOT_RED, 81, 21, 239, 159), 0);
    EXPECT_EQ(at(after, 159, 115), 14) << "the pet is there";
}

}  // namespace
