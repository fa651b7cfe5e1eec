// The pace of the title at speed 1000, in machine time: from the first
// credit banner to the chick that bounces until a key. Seen from outside,
// as a player would, through a screenshot every fiftieth of a second.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/headless_run.h"

namespace {

constexpr double STEP_S = 0.02;
constexpr int SHOTS = 700;  // 14 s

bool any_ink(const pc::IndexedImage& img, int y1, int y2, int colour) {
    if (img.width != 320) return false;
    for (int y = y1; y <= y2; ++y) {
        for (int x = 0; x < 320; ++x) {
            int c = img.pixels[y * 320 + x];
            if (colour < 0 ? c != 0 : c == colour) return true;
        }
    }
    return false;
}

void BM_TitleFirstBannerToChick(benchmark::State& state) {
    testing_support::GameDir dir;
    dir.install_record(testing_support::Record{}.lines());
    dir.write("speed.txt", "1000\r\n");
    std::string script;
    for (int i = 0; i < SHOTS; ++i)
        script += "wait " + std::to_string(STEP_S) + "\nshot s" + std::to_string(i) + "\n";
    script += "key SPACE\nwait 5\nkey ESC\nwait 30\n";
    double banner_s = -1, chick_s = -1;
    for (auto _ : state) {
        auto o = testing_support::run_nuppel(dir, script, "2026-12-23 11:00:00");
        if (o.exit_status != 0) state.SkipWithError("nuppel failed");
        for (int i = 0; i < SHOTS && chick_s < 0; ++i) {
            auto img = o.shot("s" + std::to_string(i));
            double at = (i + 1) * STEP_S;
            // The first name's banner in text rows 3 to 8; the chick's
            // yellow below the subtitle's row.
            if (banner_s < 0 && any_ink(img, 16, 63, -1)) banner_s = at;
            if (banner_s >= 0 && any_ink(img, 122, 199, 14)) chick_s = at;
        }
    }
    state.counters["first_banner_s"] = banner_s;
    state.counters["chick_s"] = chick_s;
    state.counters["banner_to_chick_s"] = chick_s - banner_s;
}
BENCHMARK(BM_TitleFirstBannerToChick)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
