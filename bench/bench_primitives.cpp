// The drawing calls the game makes most: single pixels, text, the full-screen
// fill of the start sequence, and the egg-sized circle.
#include <benchmark/benchmark.h>

#include "platform/machine.h"
#include "platform/pc.h"

namespace {

// The machine without a frontend: drawing only advances its clock.
void fresh_screen() {
    pc::machine().set_frontend(nullptr);
    set_graphics_mode();
}

void BM_pset(benchmark::State& state) {
    fresh_screen();
    int i = 0;
    for (auto _ : state) {
        pset(i % 320, (i / 320) % 200, i & 0xFF);
        ++i;
    }
    benchmark::DoNotOptimize(pc::machine().screen.pixels()[0]);
}
BENCHMARK(BM_pset);

void BM_flood_fill_whole_screen(benchmark::State& state) {
    fresh_screen();
    int c = 1;
    for (auto _ : state) {
        flood_fill(160, 100, c, 255);
        c = c == 1 ? 2 : 1;
    }
    state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_flood_fill_whole_screen);

void BM_print_text_line(benchmark::State& state) {
    fresh_screen();
    for (auto _ : state) {
        locate(12, 1);
        print_text("Dein Nuppelchen hat Hunger! Essen   1   ", true);
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_print_text_line);

void BM_draw_circle_r30(benchmark::State& state) {
    fresh_screen();
    for (auto _ : state) draw_circle(100, 100, 30, 0);
}
BENCHMARK(BM_draw_circle_r30);

}  // namespace
