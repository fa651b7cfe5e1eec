// The title's chick: its picture, its box at the screen's edges, and the
// loop that bounces it and flaps its beak until a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/devices/calendar.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "title/title.h"

namespace {

using testing_support::TestMachine;

constexpr int YELLOW = 14;
constexpr int OUTLINE = 43;  // also the beak's inside
constexpr int BEAK_EDGE = 42;

TEST(TitleChick, ClosedBeakOnAYellowBodyWithRingedEyes) {
    TestMachine t;
    draw_title_chick(100, 160, 0);
    EXPECT_EQ(t.at(100, 160), YELLOW);
    EXPECT_EQ(t.at(120, 160), OUTLINE);
    EXPECT_EQ(t.at(80, 160), OUTLINE);
    EXPECT_EQ(t.at(100, 143), OUTLINE) << "radius 20 is 17 rows high";
    EXPECT_EQ(t.at(100, 142), 0);
    for (int ex : {93, 107}) {
        EXPECT_EQ(t.at(ex, 155), 0) << "pupil at " << ex;
        EXPECT_EQ(t.at(ex - 1, 154), 10) << "green ring at " << ex;
        EXPECT_EQ(t.at(ex + 1, 156), 10);
        EXPECT_EQ(t.at(ex - 3, 155), 15) << "white at " << ex;
    }
    EXPECT_EQ(t.at(96, 164), BEAK_EDGE);
    EXPECT_EQ(t.at(100, 163), OUTLINE) << "upper beak";
    EXPECT_EQ(t.at(100, 165), OUTLINE) << "lower beak, closed on the upper";
    EXPECT_EQ(t.at(100, 168), 14) << "body below the beak";
}

TEST(TitleChick, OpenBeakShowsTheBodyBetweenItsHalves) {
    TestMachine t;
    draw_title_chick(100, 160, 2);
    EXPECT_EQ(t.at(100, 163), OUTLINE) << "upper beak stays";
    EXPECT_EQ(t.at(100, 165), YELLOW) << "the gap";
    EXPECT_EQ(t.at(96, 166), BEAK_EDGE) << "lower beak's edge two pixels down";
    EXPECT_EQ(t.at(100, 167), OUTLINE);
}

struct EdgeCase {
    const char* name;
    int x, y;
};

class ChickAtTheEdge : public testing::TestWithParam<EdgeCase> {};

// At the turning points the chick is cut off by the screen's edge; its
// fill stays inside the box the loop erases.
TEST_P(ChickAtTheEdge, StaysInsideItsEraseBox) {
    const EdgeCase& c = GetParam();
    TestMachine t;
    draw_title_chick(c.x, c.y, 2);
    int inked = 0;
    for (int y = 0; y < SCREEN_H; ++y) {
        for (int x = 0; x < SCREEN_W; ++x) {
            if (t.at(x, y) == 0) continue;
            ++inked;
            EXPECT_TRUE(x >= c.x - 20 && x <= c.x + 20 && y >= c.y - 20 && y <= c.y + 20)
                << x << "," << y;
        }
    }
    EXPECT_GT(inked, 600);
    EXPECT_LT(inked, 41 * 35);
    fill_box(c.x - 20, c.y - 20, c.x + 20, c.y + 20, 0);
    auto frame = t.snapshot();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), SCREEN_W * SCREEN_H);
}

INSTANTIATE_TEST_SUITE_P(Turns, ChickAtTheEdge,
                         testing::Values(EdgeCase{"left", 19, 160}, EdgeCase{"right", 301, 160},
                                         EdgeCase{"top", 100, 139}, EdgeCase{"bottom", 100, 181},
                                         EdgeCase{"bottom_right", 301, 181}),
                         [](const testing::TestParamInfo<EdgeCase>& i) {
                             return std::string(i.param.name);
                         });

// Looks at every frame the loop shows and presses a key after `frames`.
class Watcher : public testing_support::RecordingFrontend {
  public:
    explicit Watcher(int frames) : frames_(frames) {}
    struct Seen {
        double at_s;
        int x1, y1, x2, y2;  // what is not black
        bool open = false;   // known only when the chick is whole on the screen
        bool whole = false;
    };
    void tick(pc::Machine& m) override {
        Seen s{static_cast<double>(m.now_us()) / 1e6, SCREEN_W, SCREEN_H, -1, -1};
        const std::uint8_t* px = m.screen.pixels();
        for (int y = 0; y < SCREEN_H; ++y) {
            for (int x = 0; x < SCREEN_W; ++x) {
                if (px[y * SCREEN_W + x] == 0) continue;
                s.x1 = std::min(s.x1, x), s.y1 = std::min(s.y1, y);
                s.x2 = std::max(s.x2, x), s.y2 = std::max(s.y2, y);
            }
        }
        if (s.x2 >= 0) {
            s.whole = s.x1 > 0 && s.x2 < SCREEN_W - 1 && s.y2 < SCREEN_H - 1;
            int cx = (s.x1 + s.x2) / 2, cy = (s.y1 + s.y2) / 2;
            s.open = px[(cy + 5) * SCREEN_W + cx] == YELLOW;
            seen.push_back(s);
        }
        if (++ticks_ == frames_) m.keyboard.push_char(' ');
    }
    std::vector<Seen> seen;

  private:
    int frames_;
    int ticks_ = 0;
};

TEST(TitleChickLoop, AKeyAlreadyWaitingEndsItAfterOnePass) {
    TestMachine t;
    Watcher w(-1);
    t.m.set_frontend(&w);
    t.m.keyboard.push_char('x');
    float speed = 1000;
    chick_loop(speed);
    EXPECT_TRUE(t.m.keyboard.empty()) << "the key is taken";
    ASSERT_FALSE(w.seen.empty()) << "drawn once";
    EXPECT_EQ(w.seen.front().x1, 80);
    EXPECT_EQ(w.seen.front().y2, 177);
    auto frame = t.snapshot();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), SCREEN_W * SCREEN_H) << "and erased";
    t.m.set_frontend(&t.frontend);
}

TEST(TitleChickLoop, BouncesInTheLowerBoxAndFlapsItsBeakEveryQuarterSecond) {
    TestMachine t;
    Watcher w(1500);  // about 21 s
    t.m.set_frontend(&w);
    float speed = 1000;
    chick_loop(speed);
    t.m.set_frontend(&t.frontend);
    ASSERT_GT(w.seen.size(), 1400u);

    int x1 = SCREEN_W, y1 = SCREEN_H, x2 = -1, y2 = -1;
    for (const auto& s : w.seen) {
        x1 = std::min(x1, s.x1), y1 = std::min(y1, s.y1);
        x2 = std::max(x2, s.x2), y2 = std::max(y2, s.y2);
    }
    // Centres from 19 to 301 and 139 to 181: cut off at both sides, never
    // above pixel row 122, under the subtitle's row.
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, SCREEN_W - 1);
    EXPECT_EQ(y1, 139 - 17);
    EXPECT_EQ(y2, 181 + 17);

    // Closed for the first half second, then open and closed by turns, each
    // turn five clock ticks of 1/18.2 s. A change is timed to the frame only
    // where the chick was whole on the screen in the frame before.
    struct Change {
        double at_s;
        bool timed;
    };
    std::vector<Change> changes;
    bool open = false;
    bool was_whole = true;
    for (const auto& s : w.seen) {
        if (s.whole && s.open != open) {
            open = s.open;
            changes.push_back({s.at_s, was_whole});
        }
        was_whole = s.whole;
    }
    ASSERT_GT(changes.size(), 20u);
    double start = w.seen.front().at_s;
    EXPECT_GE(changes[0].at_s - start, 0.5);
    EXPECT_LE(changes[0].at_s - start, 0.6);
    int timed_turns = 0;
    for (std::size_t i = 1; i < changes.size(); ++i) {
        if (!changes[i].timed || !changes[i - 1].timed) continue;
        double turn = changes[i].at_s - changes[i - 1].at_s;
        EXPECT_GE(turn, 0.26) << i;
        EXPECT_LE(turn, 0.30) << i;
        ++timed_turns;
    }
    EXPECT_GT(timed_turns, 20);
}

// The seconds since midnight start again at 0 while the phase start stays
// near 86400: the beak keeps the state it had at midnight.
TEST(TitleChickLoop, AfterMidnightTheBeakStaysAsItWas) {
    TestMachine t;
    Watcher w(300);  // about 4 s
    double midnight = pc::local_epoch_seconds(2026, 12, 24, 0, 0, 0);
    // The loop starts 1.5 s before midnight.
    w.start_epoch = midnight - 1.5 - static_cast<double>(t.m.now_us()) / 1e6;
    t.m.set_frontend(&w);
    float speed = 1000;
    chick_loop(speed);
    t.m.set_frontend(&t.frontend);
    double start = w.seen.front().at_s;
    int changes_before = 0, changes_after = 0;
    bool open = false;
    for (const auto& s : w.seen) {
        if (!s.whole || s.open == open) continue;
        open = s.open;
        (s.at_s - start < 1.5 ? changes_before : changes_after)++;
    }
    EXPECT_GE(changes_before, 2) << "flapping before midnight";
    EXPECT_LE(changes_after, 1) << "at most the change already due at midnight";
}

}  // namespace
