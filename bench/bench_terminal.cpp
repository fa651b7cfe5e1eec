// What a terminal redraw costs: sampling the frame into cells and writing
// the bytes, for a small and a large terminal.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/devices/palette.h"
#include "platform/frontends/terminal/terminal_picture.h"
#include "platform/frontends/terminal/terminal_render.h"
#include "platform/frontends/terminal/terminal_text.h"

namespace {

// Something like a room: bands of colour, a ring outline and a row of text-like specks.
std::vector<std::uint8_t> busy_frame() {
    std::vector<std::uint8_t> f(64000, 11);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (y > 140) f[y * 320 + x] = 10;
            int dx = x - 160, dy = y - 100;
            int d = dx * dx + dy * dy;
            if (d > 1500 && d < 1600) f[y * 320 + x] = 14;
            if (y < 8 && (x * 7 + y * 3) % 5 == 0) f[y * 320 + x] = 15;
        }
    }
    return f;
}

void BM_TerminalSample(benchmark::State& state) {
    std::vector<std::uint8_t> frame = busy_frame();
    pc::PictureLayout l =
        pc::layout_picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(pc::sample_picture(frame.data(), l));
}
BENCHMARK(BM_TerminalSample)->Args({80, 24})->Args({200, 60})->Args({320, 120});

// A whole redraw after a resize: every cell sent.
void BM_TerminalFullRender(benchmark::State& state) {
    std::vector<std::uint8_t> frame = busy_frame();
    pc::PictureLayout l =
        pc::layout_picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<pc::Cell> cells = pc::sample_picture(frame.data(), l);
    std::string out;
    for (auto _ : state) {
        std::vector<pc::Cell> shown;
        out.clear();
        pc::render_cells(cells, shown, l, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TerminalFullRender)->Args({80, 24})->Args({200, 60});

// The game's texts over a shrunk picture, as every changed frame of a small
// terminal gets them: the whole text layer read and written over the cells.
void BM_TerminalTextOverlay(benchmark::State& state) {
    std::vector<std::uint8_t> frame = busy_frame();
    // A menu column and a panel line in the font's own pixels.
    for (int row : {4, 6, 8, 10, 12, 21}) {
        for (int col = 0; col < 12; ++col) {
            for (int y = 0; y < 8; ++y) {
                std::uint8_t bits = pc::font_8x8()[('A' + col) * 8 + y];
                for (int x = 0; x < 8; ++x) {
                    frame[(row * 8 + y) * 320 + col * 8 + x] = (bits & (0x80 >> x)) ? 9 : 0;
                }
            }
        }
    }
    pc::PictureLayout l =
        pc::layout_picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<pc::Cell> cells = pc::sample_picture(frame.data(), l);
    pc::ScreenText layer{};
    for (auto _ : state) {
        pc::read_text_rows(frame.data(), 0, 24, layer);
        std::vector<pc::Cell> composed = cells;
        pc::overlay_text(frame.data(), layer, l, composed);
        benchmark::DoNotOptimize(composed.data());
    }
}
BENCHMARK(BM_TerminalTextOverlay)->Args({80, 24})->Args({200, 60});

}  // namespace
