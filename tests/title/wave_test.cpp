// The wave that ends the title: a coloured curtain, each screen row in its
// own palette colour, followed by a black one, then a cleared screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "title/title.h"

namespace {

constexpr int BEFORE = 200;  // no row's colour: rows are 0 to 199

class CurtainWatcher : public testing_support::RecordingFrontend {
  public:
    void tick(pc::Machine& m) override {
        const std::uint8_t* px = m.screen.pixels();
        int row_coloured = 0;
        for (int y = 0; y < SCREEN_H; ++y) {
            for (int x = 0; x < SCREEN_W; ++x) {
                int c = px[y * SCREEN_W + x];
                if (c == y) {
                    ++row_coloured;
                } else if (c != 0 && c != BEFORE) {
                    ++strays;
                }
            }
        }
        most_row_coloured = std::max(most_row_coloured, row_coloured);
        ++frames;
    }
    int strays = 0;
    int most_row_coloured = 0;
    int frames = 0;
};

TEST(TitleWave, EveryRowRunsDownInItsOwnColourThenBlack) {
    testing_support::TestMachine t;
    fill_box(0, 0, 319, 199, BEFORE);
    CurtainWatcher w;
    t.m.set_frontend(&w);
    float speed = 1000;
    std::int64_t start_us = t.m.now_us();
    title_wave_wipe(speed);
    std::int64_t took_us = t.m.now_us() - start_us;
    t.m.set_frontend(&t.frontend);
    EXPECT_EQ(w.strays, 0) << "only the picture before, a row's colour, or black";
    EXPECT_GT(w.most_row_coloured, SCREEN_W * SCREEN_H / 2) << "the coloured curtain seen";
    auto frame = t.snapshot();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), SCREEN_W * SCREEN_H);
    // Seen running: many frames, yet well under a second.
    EXPECT_GT(w.frames, 10);
    EXPECT_LT(took_us, 1'000'000);
    EXPECT_EQ(t.m.text.row, 1);
    EXPECT_EQ(t.m.text.col, 1);
}

}  // namespace
