// How long the animations take: hatching, each effect of the screen wipe and
// the broom for each turning column, at speed 1000. Each line gives the
// duration in machine time and in wall time on the frontend chosen on the
// command line; in the window the two should agree, since the window keeps
// machine time in step with the wall clock.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/boot.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "scene/scene.h"
#include "scene/wipe.h"

namespace {

void measure(const std::string& what, const std::string& expected,
             const std::function<void()>& prepare, const std::function<void()>& run) {
    prepare();
    pc::Machine& m = pc::machine();
    const std::int64_t machine_start = m.now_us();
    const auto wall_start = std::chrono::steady_clock::now();
    run();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const double machine = double(m.now_us() - machine_start) / 1e6;
    std::printf("%-30s %9.3f s %9.3f s   %s\n", what.c_str(), machine, wall, expected.c_str());
    std::fflush(stdout);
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

    Sprite egg;
    measure(
        "hatching", "about 13 s",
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
        const char* name;
        void (*run)(float&);
        const char* expected;
    };
    const Effect effects[] = {{"wipe 1, rainbow frames", wipe_rainbow_frames, "about 2 s"},
                              {"wipe 2, fans", wipe_fans, "about 1 s"},
                              {"wipe 3, rippled curtain", wipe_rippled_curtain, "under 1 s"}};
    for (const Effect& e : effects) {
        measure(
            e.name, e.expected, [] { pet_in_room(3); },
            [&] {
                e.run(speed);
                clear_screen();
            });
    }

    struct Sweep {
        std::int16_t age_days;
        const char* name;
        const char* expected;
    };
    const Sweep sweeps[] = {{0, "broom, newborn (117 steps)", "about 1.7 s"},
                            {3, "broom, child/youth (91 steps)", "about 1.3 s"},
                            {7, "broom, hen (77 steps)", "about 1.1 s"}};
    for (const Sweep& s : sweeps) {
        std::int16_t age = s.age_days;
        measure(
            s.name, s.expected, [&] { pet_in_room(age); }, [&] { clean_animation(age, speed); });
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return pc::run_program(argc, argv,
                           {"nuppel-scene-durations", "Durations of the animations at speed 1000."},
                           run_all);
}
