// Street hockey in the window keeps the pace of the machine it was made
// for: the ball moves two pixels per step and a step per frame, so two
// screenshots taken during a rally tell how much machine time passed
// between them, to set against the wall clock. Needs an X display and
// xdotool:
//   xvfb-run -a build/bench/nuppel_bench_window_hockey
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/headless_run.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAMES_PER_S = 70.086;
constexpr int BALL = 10;

int ball_x(const pc::IndexedImage& img) {
    if (img.width != 320) return -1;
    int x1 = 999, x2 = -1;
    for (int y = 1; y < 170; ++y) {
        for (int x = 1; x < 319; ++x) {
            if (img.pixels[static_cast<std::size_t>(y * 320 + x)] != BALL) continue;
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
        }
    }
    return x2 < 0 ? -1 : (x1 + x2) / 2;
}

void BM_WindowHockeyRally(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0' || !testing_support::on_path("xdotool")) {
        state.SkipWithError("needs an X display and xdotool (xvfb-run -a ...)");
        return;
    }
    testing_support::GameDir dir;
    testing_support::Record r;
    r.saved_date = testing_support::output_of({"date", "+%m-%d-%Y"}).substr(0, 10);
    r.saved_time = "00:00:00";
    r.age_days = 7;
    r.satiety = 5;
    dir.install_record(r.lines());
    dir.write("speed.txt", "1000\r\n");
    const int pid = testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--frontend", "sdl", "--mute"},
        {std::string("DISPLAY=") + display, "SDL_VIDEODRIVER=x11"});
    std::string window = testing_support::output_of(
        {"xdotool", "search", "--sync", "--pid", std::to_string(pid)}, {}, 20);
    window = window.substr(0, window.find('\n'));
    if (pid <= 0 || window.empty()) {
        if (pid > 0) kill(pid, SIGTERM);
        state.SkipWithError("no window");
        return;
    }
    auto press = [&](const std::string& key, double then_s) {
        testing_support::output_of({"xdotool", "key", "--window", window, key});
        usleep(static_cast<useconds_t>(then_s * 1e6));
    };
    // Past a title and the greeting, into the games, street hockey, past its
    // instructions.
    press("x", 0.1);
    press("2", 16);
    press("Return", 3);
    press("x", 4);

    // Each serve: a picture early in the rally and one later, while the ball
    // still runs from the right paddle to the left one.
    std::vector<double> walls;
    for (auto _ : state) {
        press("space", 0.3);
        const auto t1 = Clock::now();
        press("F12", 1.3);
        const auto t2 = Clock::now();
        press("F12", 0);
        walls.push_back(std::chrono::duration<double>(t2 - t1).count());
        // The ball goes out at the left; the next serve waits at the right.
        usleep(3'000'000);
    }
    press("Escape", 1);
    press("x", 4);
    press("Escape", 0);
    testing_support::wait_program(pid, 60);

    double machine_s = 0, wall_s = 0;
    int samples = 0;
    for (std::size_t i = 0; i < walls.size(); ++i) {
        char first[32], second[32];
        std::snprintf(first, sizeof first, "bildschirm-%03zu.png", 2 * i + 1);
        std::snprintf(second, sizeof second, "bildschirm-%03zu.png", 2 * i + 2);
        const int x1 = ball_x(pc::decode_indexed_png(dir.read(first)));
        const int x2 = ball_x(pc::decode_indexed_png(dir.read(second)));
        if (x1 < 0 || x2 < 0 || x2 >= x1) continue;  // the ball was not on its first run
        machine_s += (x1 - x2) / 2.0 / FRAMES_PER_S;
        wall_s += walls[i];
        ++samples;
    }
    if (samples == 0) {
        state.SkipWithError("no rally was seen in the pictures");
        return;
    }
    state.counters["rallies"] = samples;
    state.counters["machine_s"] = machine_s;
    state.counters["wall_s"] = wall_s;
    state.counters["machine_per_wall"] = machine_s / wall_s;
    std::printf(
        "street hockey in the window: %.3f s of machine time in %.3f s of wall time (%d rallies)\n",
        machine_s, wall_s, samples);
}
BENCHMARK(BM_WindowHockeyRally)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
