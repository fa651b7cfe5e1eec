// The basket game played with the eyes: the player watches each new grain
// appear at the top, sees where it falls and where the basket is, and
// steers the basket under it (or away) with the arrow keys. A step is one
// frame of the display, so a grain reaches the basket's top line 161 frames
// after it appears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "tests/games/game_session.h"

namespace {

using namespace games_testing;

constexpr int BASKET_ROW_AT_AGE_6 = 0;
constexpr int BROWN = 6;
constexpr int GROUND = 10;
constexpr int RIM = 42;
constexpr int GRAINS = 10;
// A new grain is first seen at y 2; it meets the body's top line (y 164)
// from y 163, and the ground (y 171) from y 170.
constexpr int STEPS_TO_THE_BASKET = 161;
constexpr int STEPS_TO_THE_GROUND = 168;

struct Seen {
    int grain_x;   // the new grain's column
    int basket_x;  // where the basket stood when it appeared
    int heading;   // +1, -1 or 0
};

// The middle of the basket's body, from its widest brown run at y 166.
int basket_x(const pc::IndexedImage& img) {
    int best_len = 0, best_mid = -1;
    for (int x = 0; x < 320;) {
        if (at(img, x, 166) != BROWN) {
            ++x;
            continue;
        }
        const int from = x;
        while (x < 320 && at(img, x, 166) == BROWN) ++x;
        if (x - from > best_len) {
            best_len = x - from;
            best_mid = (from + x - 1) / 2;
        }
    }
    return best_mid;
}

struct Grain {
    int x, y;
};

// The sky and the ground are up, and no wipe is painting over them.
bool field_shown(const pc::IndexedImage& img) {
    return img.width == 320 && at(img, 319, 1) == 11 && at(img, 0, 100) == 11 &&
           at(img, 319, 150) == 11 && at(img, 0, 199) == GROUND && at(img, 319, 175) == GROUND;
}

// A grain near the top is a new one; only one falls at a time.
std::optional<Grain> new_grain(const pc::IndexedImage& img) {
    if (!field_shown(img)) return std::nullopt;
    for (int y = 2; y <= 20; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (at(img, x, y) == BROWN) return Grain{x, y};
        }
    }
    return std::nullopt;
}

// The count at row 2, column 2: a blank, the digits, a blank.
std::string score(const pc::IndexedImage& img) {
    const std::string row = text_row(img, 2);
    const std::size_t from = row.find_first_of("0123456789");
    if (from == std::string::npos) return "";
    return row.substr(from, row.find_first_not_of("0123456789", from) - from);
}

class BasketPlayer {
  public:
    explicit BasketPlayer(Pet pet) : pet_(pet) {
        const double t = open_game(pet_, script_, BASKET_ROW_AT_AGE_6);
        watch_from_s_ = t;
        watch_to_s_ = t + GAME_READY_AFTER_S;
    }

    // Watches for the next grain: where it falls, where the basket is and
    // which way it goes.
    Seen next_grain() {
        Script probe = script_;
        probe.watch(watch_from_s_, watch_to_s_, "g");
        GameRun run(pet_, probe, watch_to_s_ + 0.01);
        for (long k = frame_at(watch_from_s_); frame_s(k) < watch_to_s_; ++k) {
            auto img = run.frame(k, "g");
            auto grain = new_grain(img);
            if (!grain) continue;
            // It falls a pixel a frame from y 2.
            appeared_ = k - (grain->y - 2);
            auto before = run.frame(k - 1, "g");
            const int bx = basket_x(img);
            const int was = before.width == 320 && basket_x(before) >= 0 ? basket_x(before) : bx;
            const int heading = bx > was ? 1 : bx < was ? -1 : 0;
            // A grain that stays in its column, landed or caught, catches the
            // next one there, wherever the basket is.
            unavoidable_ = at(img, grain->x, 163) == BROWN || at(img, grain->x, 170) == BROWN;
            return Seen{grain->x, bx - heading * (grain->y - 2), heading};
        }
        ADD_FAILURE() << "no new grain between " << watch_from_s_ << " and " << watch_to_s_;
        appeared_ = frame_at(watch_to_s_);
        return Seen{160, 160, 0};
    }

    bool unavoidable() const { return unavoidable_; }
    long appeared() const { return appeared_; }
    // The frame whose step meets the basket's top line.
    long meets_basket() const { return appeared_ + STEPS_TO_THE_BASKET; }

    // The basket moves a pixel a step; a grain may fall too far away.
    static bool within_reach(const Seen& seen) {
        return std::abs(seen.grain_x - seen.basket_x) <= STEPS_TO_THE_BASKET - 6;
    }

    void catch_grain(const Seen& seen) { steer_into(seen, seen.grain_x - 4, seen.grain_x + 4); }

    // The basket goes back to the middle, out of the grain's way, so that
    // it can reach whichever grain comes next.
    void let_fall(const Seen& seen) {
        int target = 160;
        if (std::abs(seen.grain_x - target) < 20) {
            target = seen.grain_x < 160 ? seen.grain_x + 25 : seen.grain_x - 25;
        }
        steer_into(seen, target - 4, target + 4);
    }

    // Moves only once, so that it reaches `x` exactly at the grain's step;
    // a basket that has not moved yet can wait for that.
    void arrive_exactly(const Seen& seen, int x) {
        ASSERT_EQ(seen.heading, 0);
        const int distance = std::abs(x - seen.basket_x);
        const long first_move = meets_basket() - distance + 1;
        ASSERT_GT(first_move, appeared_);
        if (distance > 0) {
            script_.key(inside_frame(first_move - 1), x > seen.basket_x ? "RIGHT" : "LEFT");
        }
    }

    Script& script() { return script_; }
    const Pet& pet() const { return pet_; }

  private:
    // Keeps the basket within [lo, hi] when the grain reaches it: turns it
    // towards the window, and back whenever the next move would leave it.
    // A key sent inside a frame is read by the next frame's step.
    void steer_into(const Seen& seen, int lo, int hi) {
        int x = seen.basket_x;
        int heading = seen.heading;
        for (long k = appeared_ + 1; k <= meets_basket(); ++k) {
            int want = heading;
            if (x < lo) want = 1;
            if (x > hi) want = -1;
            if (x >= lo && x <= hi && heading != 0 && (x + heading < lo || x + heading > hi)) {
                want = -heading;
            }
            if (want != heading && want != 0) {
                script_.key(inside_frame(k - 1), want > 0 ? "RIGHT" : "LEFT");
                heading = want;
            }
            x += heading;
            if (x > 300 || x < 20) heading = 0;
        }
        EXPECT_GE(x, lo) << "basket for the grain of frame " << appeared_;
        EXPECT_LE(x, hi) << "basket for the grain of frame " << appeared_;
        // The next grain starts once this one has met the basket, the ground
        // or a grain lying there.
        watch_from_s_ = frame_s(appeared_ + STEPS_TO_THE_BASKET - 2);
        watch_to_s_ = frame_s(appeared_ + STEPS_TO_THE_GROUND + 3);
    }

    Pet pet_;
    Script script_;
    double watch_from_s_ = 0;
    double watch_to_s_ = 0;
    long appeared_ = 0;
    bool unavoidable_ = false;
};

// Plays `grains` grains and catches `wanted` of them: every other one
// towards the end, the basket back in the middle in between, so that each
// grain it goes for is within reach. A grain that drops onto an earlier
// one counts as one of those still wanted. Returns the count.
int play(BasketPlayer& player, int grains, int wanted) {
    int caught = 0;
    for (int grain = 1; grain <= grains; ++grain) {
        SCOPED_TRACE("grain " + std::to_string(grain));
        const Seen seen = player.next_grain();
        const int still = wanted - caught;
        const int left = grains - grain + 1;
        const bool must = still >= left;
        const bool now = still > 0 && 2 * still - 1 >= left && BasketPlayer::within_reach(seen);
        if (player.unavoidable()) {
            ++caught;
            player.let_fall(seen);
        } else if (must || now) {
            EXPECT_TRUE(BasketPlayer::within_reach(seen)) << "a needed grain fell out of reach";
            ++caught;
            player.catch_grain(seen);
        } else {
            player.let_fall(seen);
        }
    }
    return caught;
}

struct CatchCase {
    const char* name;
    int caught;
    int hearts;
    friend void PrintTo(const CatchCase& c, std::ostream* os) { *os << c.caught << " caught"; }
};

class BasketScore : public testing::TestWithParam<CatchCase> {};

TEST_P(BasketScore, FiveOfTenEarnAHeart) {
    const CatchCase& c = GetParam();
    BasketPlayer player(Pet{6, 5, 2, 0});
    ASSERT_EQ(play(player, GRAINS, c.caught), c.caught)
        << "more grains fell onto earlier ones than the player could let go";
    // The player went for the last grain; the count shows the catch in the
    // step after, while the eleventh grain's step ends the game.
    const long caught_at = player.meets_basket();
    player.script().shot(inside_frame(caught_at + 1), "last");
    player.script().key(frame_s(caught_at) + 8, "ESC");
    GameRun run(player.pet(), player.script());
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    EXPECT_EQ(score(run.shot("last")), std::to_string(c.caught));
    EXPECT_EQ(run.saved(2), 2 + c.hearts);
    EXPECT_EQ(run.saved(3), 4);
}

INSTANTIATE_TEST_SUITE_P(Catches, BasketScore,
                         testing::Values(CatchCase{"FourGiveNone", 4, 0},
                                         CatchCase{"FiveGiveOne", 5, 1},
                                         CatchCase{"SixGiveOne", 6, 1}),
                         [](const testing::TestParamInfo<CatchCase>& info) {
                             return info.param.name;
                         });

struct EdgeCase {
    const char* name;
    int offset;  // basket centre minus grain column
    bool caught;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.offset; }
};

class BasketEdge : public testing::TestWithParam<EdgeCase> {};

// The body's top line reaches 8 pixels either side of the basket's centre.
TEST_P(BasketEdge, AGrainIsCaughtWithinEightPixels) {
    BasketPlayer player(Pet{6, 5, 2, 0});
    const Seen seen = player.next_grain();
    int offset = GetParam().offset;
    // The basket does not go past the field's ends; look from the other side.
    if (seen.grain_x + offset < 20 || seen.grain_x + offset > 300) offset = -offset;
    player.arrive_exactly(seen, seen.grain_x + offset);
    const long meets = player.meets_basket();
    player.script().watch(frame_s(meets) + 0.001, frame_s(meets + 10), "e");
    GameRun run(player.pet(), player.script(), frame_s(meets + 10));
    auto at_line = run.frame(meets, "e");
    EXPECT_EQ(basket_x(at_line), seen.grain_x + offset);
    EXPECT_EQ(at(at_line, seen.grain_x + offset + 8, 164), BROWN) << "the body's top line";
    EXPECT_EQ(at(at_line, seen.grain_x + offset - 8, 164), BROWN);
    EXPECT_EQ(score(run.frame(meets + 1, "e")), GetParam().caught ? "1" : "0");
    auto later = run.frame(meets + 9, "e");
    if (GetParam().caught) {
        EXPECT_EQ(at(at_line, seen.grain_x, 163), BROWN);
    } else {
        EXPECT_NE(at(later, seen.grain_x, 163), BROWN);
        EXPECT_EQ(at(later, seen.grain_x, 170), BROWN) << "the grain on the ground";
        EXPECT_EQ(at(later, seen.grain_x, 171), GROUND);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, BasketEdge,
    testing::Values(EdgeCase{"EightLeft", -8, true}, EdgeCase{"NineLeft", -9, false},
                    EdgeCase{"EightRight", 8, true}, EdgeCase{"NineRight", 9, false},
                    EdgeCase{"Centre", 0, true}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// Esc ends the game after the step that reads it has run: read by the step
// in which the fifth grain meets the basket, the catch still counts.
TEST(BasketGame, EscEndsAtTheEndOfItsStep) {
    for (int early : {0, 1}) {
        SCOPED_TRACE(early ? "Esc a step before the fifth catch" : "Esc in the fifth catch's step");
        BasketPlayer player(Pet{6, 5, 2, 0});
        ASSERT_EQ(play(player, 9, 5), 5);
        const long fifth = player.meets_basket();
        player.script().key(inside_frame(fifth - 1 - early), "ESC");
        player.script().key(frame_s(fifth) + 8, "ESC");
        GameRun run(player.pet(), player.script());
        ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
        EXPECT_EQ(run.saved(2), early ? 2 : 3);
        EXPECT_EQ(run.saved(3), 4);
    }
}

// The hidden heart: every "8" read by a step adds one, up to five; the
// screen shows nothing of it.
TEST(BasketGame, EightAddsHiddenHeartsUpToFive) {
    for (int eights : {2, 5}) {
        SCOPED_TRACE(std::to_string(eights) + " eights");
        BasketPlayer player(Pet{6, 5, 1, 0});
        const Seen seen = player.next_grain();
        const long k0 = player.appeared();
        for (int i = 0; i < eights; ++i) player.script().key(inside_frame(k0 + i), "8");
        player.script().shot(inside_frame(k0 + 8), "eights");
        player.script().key(inside_frame(k0 + 10), "ESC").key(inside_frame(k0 + 10) + 8, "ESC");
        GameRun run(player.pet(), player.script());
        ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
        EXPECT_EQ(run.saved(2), std::min(1 + eights, 5));
        auto img = run.shot("eights");
        EXPECT_EQ(score(img), "0");
        EXPECT_EQ(basket_x(img), seen.basket_x) << "an 8 does not steer";
    }
}

TEST(BasketGame, InstructionsShowTheBasket) {
    const Pet pet{6, 5, 2, 0};
    Script s;
    const double menu_s = open_menu(pet, s);
    s.key(menu_s + 0.1, "ENTER").shot(menu_s + 10, "instructions");
    GameRun run(pet, s, menu_s + 11);
    auto img = run.shot("instructions");
    EXPECT_EQ(trimmed_row(img, 2), "Das Korb-Spiel");
    EXPECT_EQ(text_row(img, 2).substr(12, 3), "Das");
    EXPECT_EQ(trimmed_row(img, 3), "--------------");
    EXPECT_EQ(ink(img, 3, 13), 9);
    EXPECT_EQ(trimmed_row(img, 6), "Du musst die Körner die herunterfallen");
    EXPECT_EQ(trimmed_row(img, 8).substr(0, 26), "mit diesem Korb auffangen:");
    EXPECT_EQ(trimmed_row(img, 10), "Steuerung erfolgt durch Cursortasten.");
    EXPECT_EQ(ink(img, 10, 2), 15);
    EXPECT_EQ(at(img, 240, 61), BROWN) << "the body";
    EXPECT_EQ(at(img, 230, 55), RIM) << "the rim's left end";
    EXPECT_EQ(at(img, 250, 55), RIM);
    EXPECT_EQ(at(img, 240, 64), RIM) << "the bowl's bottom";
}

TEST(BasketGame, TheBasketWaitsForTheFirstArrowThenKeepsGoingAndStopsAtTheEnds) {
    BasketPlayer player(Pet{6, 5, 2, 0});
    player.next_grain();
    const long k0 = player.appeared();
    player.script().key(inside_frame(k0 + 20), "RIGHT");
    // 141 steps take it from 160 past 300; two more presses, a pixel each.
    player.script().key(inside_frame(k0 + 200), "RIGHT").key(inside_frame(k0 + 210), "RIGHT");
    // Past the end each arrow moves it a pixel and it stops again, until it
    // is back inside.
    for (long k : {k0 + 230L, k0 + 240L, k0 + 250L}) player.script().key(inside_frame(k), "LEFT");
    const int looks[] = {10, 20, 21, 22, 60, 170, 200, 203, 212, 231, 235, 241, 251, 255};
    for (int i : looks) player.script().shot(inside_frame(k0 + i), "b" + std::to_string(i));
    GameRun run(player.pet(), player.script(), inside_frame(k0 + 256));
    auto x = [&](int i) { return basket_x(run.shot("b" + std::to_string(i))); };
    EXPECT_EQ(x(10), 160);
    EXPECT_EQ(x(20), 160);
    EXPECT_EQ(x(21), 161);
    EXPECT_EQ(x(22), 162);
    EXPECT_EQ(x(60), 200);
    EXPECT_EQ(x(170), 301);
    EXPECT_EQ(x(200), 301);
    EXPECT_EQ(x(203), 302);
    EXPECT_EQ(x(212), 303);
    EXPECT_EQ(x(231), 302);
    EXPECT_EQ(x(235), 302);
    EXPECT_EQ(x(241), 301);
    EXPECT_EQ(x(251), 300);
    EXPECT_EQ(x(255), 296);
}

}  // namespace
