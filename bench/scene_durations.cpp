// How long the animations take: a message, hatching, each effect of the
// screen wipe, the broom for each turning column and a street hockey rally
// of its full 20 seconds, at speed 1000. Each
// line gives the duration in machine time and in wall time on the frontend
// chosen on the command line; in the window the two should agree, since the
// window keeps machine time in step with the wall clock. With
// NUPPEL_BENCH_RESULTS naming a file, each figure is also appended to it as
// "dur_KEY_machine_s SECONDS" and "dur_KEY_wall_s SECONDS".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "colours/colours.h"
#include "games/games.h"
#include "panel/panel.h"
#include "platform/boot.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "scene/scene.h"
#include "scene/wipe.h"

namespace {

void record(const std::string& key, double machine_s, double wall_s) {
    const char* path = std::getenv("NUPPEL_BENCH_RESULTS");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "dur_%s_machine_s %.4f\ndur_%s_wall_s %.4f\n", key.c_str(), machine_s,
                     key.c_str(), wall_s);
        std::fclose(f);
    }
}

// On to the start of the next frame, where the frontend has shown the
// picture and a window has let the wall clock catch up with machine time.
// Between frames the machine runs ahead of the wall clock by up to a frame,
// which would be a few per cent of the shortest effects.
void next_frame(pc::Machine& m) {
    m.charge_us(pc::RETRACE_PULSE_US);
    wait_retrace();
}

// A frame later again: the window may hold for one frame a picture that
// changed while nothing sounds, to see whether it stands (see HeldFrame),
// and shows it at its own moment at the next frame; only then has the wall
// clock caught up with certain. Gives the machine time of that extra frame,
// which the wall clock took as well.
std::int64_t settled_frame(pc::Machine& m) {
    next_frame(m);
    const std::int64_t shown_us = m.now_us();
    next_frame(m);
    return m.now_us() - shown_us;
}

// Both clocks are read at frame starts, so a duration counts to the frame
// in which the last picture of the effect is shown, as a player sees it.
void measure(const std::string& key, const std::string& what, const std::string& expected,
             const std::function<void()>& prepare, const std::function<void()>& run) {
    prepare();
    pc::Machine& m = pc::machine();
    settled_frame(m);
    const std::int64_t machine_start = m.now_us();
    const auto wall_start = std::chrono::steady_clock::now();
    run();
    // Both clocks as they stood when the last picture was shown, a frame
    // before they are read.
    const double extra = double(settled_frame(m)) / 1e6;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count() -
        extra;
    const double machine = double(m.now_us() - machine_start) / 1e6 - extra;
    std::printf("%-30s %9.3f s %9.3f s   %s\n", what.c_str(), machine, wall, expected.c_str());
    std::fflush(stdout);
    record(key, machine, wall);
}

// Plays street hockey as a steady player would, looking at the screen at
// every frame: the paddles follow the ball, a ball waiting at the serve is
// sent off, and the last key ends the game once it has congratulated. It
// notes both clocks at the frame in which the ball first leaves the serve
// and at the frame that first shows the congratulation.
class HockeyPlayer : public pc::Frontend {
  public:
    explicit HockeyPlayer(pc::Frontend* window) : window_(window) {}

    void tick(pc::Machine& m) override {
        if (window_ != nullptr) window_->tick(m);
        const std::uint8_t* px = m.screen.pixels();
        auto at = [&](int x, int y) { return px[y * 320 + x]; };
        // The field: its line at y 170 runs the whole width, which the
        // instructions' box does not.
        if (at(2, 170) != WHITE || at(317, 170) != WHITE) return;
        int ball_y = -1, ball_x = -1;
        for (int y = 1; y < 170 && ball_y < 0; ++y) {
            for (int x = 11; x < 305; ++x) {
                if (at(x, y) == BALL) {
                    ball_x = x + BALL_RADIUS;
                    ball_y = y + BALL_RADIUS;
                    break;
                }
            }
        }
        int paddle_top = -1;
        for (int y = 1; y < 170 && paddle_top < 0; ++y) {
            if (at(308, y) == PADDLE) paddle_top = y;
        }
        const std::int64_t now = m.now_us();
        if (served_ && !ended_ && congratulated(px)) {
            ended_ = true;
            noted(ended_machine_us_, ended_wall_, now);
            m.keyboard.push_char('x');
            return;
        }
        if (ball_y < 0 || paddle_top < 0) return;
        if (!served_ && ball_x < 300) {
            served_ = true;
            noted(served_machine_us_, served_wall_, now);
        }
        if (!served_ && now - last_space_us_ > 500'000) {
            m.keyboard.push_char(' ');
            last_space_us_ = now;
        }
        // Aim the paddle's middle at the ball; the paddle keeps going the
        // way it was last sent, so a key is needed only to turn it.
        const int middle = paddle_top + 17;
        int want = ball_y < middle - 2 ? -1 : ball_y > middle + 2 ? 1 : 0;
        if (want != 0 && (want != heading_ || stopped(paddle_top))) {
            m.keyboard.push_extended(want < 0 ? pc::SCAN_UP : pc::SCAN_DOWN);
            heading_ = want;
        }
    }
    std::int64_t next_event_us() const override {
        return window_ != nullptr ? window_->next_event_us() : INT64_MAX;
    }
    void tone(const pc::Tone& t) override {
        if (window_ != nullptr) window_->tone(t);
    }
    double start_epoch_seconds() const override {
        return window_ != nullptr ? window_->start_epoch_seconds() : 0;
    }

    bool complete() const { return served_ && ended_; }
    double machine_s() const { return double(ended_machine_us_ - served_machine_us_) / 1e6; }
    double wall_s() const {
        return std::chrono::duration<double>(ended_wall_ - served_wall_).count();
    }

  private:
    // The hockey field's colours, as the game draws them.
    static constexpr int WHITE = colour::WHITE, BALL = colour::LIGHT_GREEN,
                         PADDLE = colour::LIGHT_CYAN, RED = colour::DARK_RED, BALL_RADIUS = 4;

    static bool congratulated(const std::uint8_t* px) {
        for (int y = 72; y < 80; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (px[y * 320 + x] == RED) return true;
            }
        }
        return false;
    }
    // At either end the paddle has stopped and must be sent again.
    static bool stopped(int paddle_top) { return paddle_top <= 4 || paddle_top >= 130; }
    static void noted(std::int64_t& machine_us, std::chrono::steady_clock::time_point& wall,
                      std::int64_t now_us) {
        machine_us = now_us;
        wall = std::chrono::steady_clock::now();
    }

    pc::Frontend* window_;
    int heading_ = 0;
    bool served_ = false, ended_ = false;
    std::int64_t last_space_us_ = -1'000'000;
    std::int64_t served_machine_us_ = 0, ended_machine_us_ = 0;
    std::chrono::steady_clock::time_point served_wall_{}, ended_wall_{};
};

void measure_rally() {
    pc::Machine& m = pc::machine();
    pc::Frontend* window = m.frontend();
    HockeyPlayer player(window);
    m.set_frontend(&player);
    m.keyboard.push_char('x');  // past the instructions at once
    std::int16_t happiness = 0;
    float speed = 1000;
    street_hockey(happiness, speed);
    // A key the player sent during the rally may end the closing wait
    // before a frame has shown the congratulation; the next one does.
    next_frame(m);
    m.set_frontend(window);
    if (!player.complete()) {
        std::printf("%-30s   the rally was not played to its end\n", "hockey rally");
        return;
    }
    std::printf("%-30s %9.3f s %9.3f s   %s\n", "hockey rally, serve to end", player.machine_s(),
                player.wall_s(), "about 19 s");
    std::fflush(stdout);
    record("rally", player.machine_s(), player.wall_s());
}

// The pet of an age in its lit room.
void pet_in_room(std::int16_t age_days) {
    float lights_out = 123, sickness = 0;
    std::int16_t pet_x = 0, pet_y = 0, happiness = 5, neglect = 0;
    draw_light(lights_out);
    draw_scene(pet_x, pet_y, lights_out, sickness, happiness, age_days, neglect);
}

int run_all() {
    float speed = 1000;
    FieldWriter w;
    w.number(speed);
    write_file("speed.txt", w);  // the broom reads its pace from here
    set_graphics_mode();
    std::printf("%-30s %11s %11s   %s\n", "at speed 1000", "machine", "wall", "expected");

    // The pet's words in the first days: 16 letters, then the reading pause.
    measure(
        "message", "message, 16 letters", "about 2.5 s", [] { pet_in_room(1); },
        [] {
            std::int16_t pet_x = 159, pet_y = 0, mouth = 0, age = 1;
            float speed = 1000;
            std::string text = "Ich habe Hunger.";
            pet_in_room(age);
            show_message(pet_x, pet_y, mouth, text, age, speed);
        });

    Sprite egg;
    measure(
        "hatching", "hatching", "about 13 s",
        [&] {
            flood_fill(1, 1, 11, 11);
            draw_circle(100, 100, 30, 0);
            flood_fill(100, 100, 15, 0);
            egg = get_sprite(70, 75, 130, 125);
            clear_screen();
            float lights_out = 123;
            draw_light(lights_out);
        },
        [&] { hatch_animation(egg, speed); });

    struct Effect {
        const char* key;
        const char* name;
        void (*run)(float&);
        const char* expected;
    };
    const Effect effects[] = {
        {"wipe1", "wipe 1, rainbow frames", wipe_rainbow_frames, "about 2 s"},
        {"wipe2", "wipe 2, fans", wipe_fans, "about 1 s"},
        {"wipe3", "wipe 3, rippled curtain", wipe_rippled_curtain, "under 1 s"}};
    for (const Effect& e : effects) {
        measure(
            e.key, e.name, e.expected, [] { pet_in_room(3); },
            [&] {
                e.run(speed);
                clear_screen();
            });
    }

    struct Sweep {
        const char* key;
        std::int16_t age_days;
        const char* name;
        const char* expected;
    };
    const Sweep sweeps[] = {{"broom_newborn", 0, "broom, newborn (117 steps)", "about 1.7 s"},
                            {"broom_child", 3, "broom, child/youth (91 steps)", "about 1.3 s"},
                            {"broom_hen", 7, "broom, hen (77 steps)", "about 1.1 s"}};
    for (const Sweep& s : sweeps) {
        std::int16_t age = s.age_days;
        measure(
            s.key, s.name, s.expected, [&] { pet_in_room(age); },
            [&] { clean_animation(age, speed); });
    }
    measure_rally();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return pc::run_program(argc, argv,
                           {"nuppel-scene-durations", "Durations of the animations at speed 1000."},
                           run_all);
}
