// The full-screen transition between the game's screens: a pattern of
// colours painted over everything, then painted away in black, and a
// cleared screen at the end.
#include "scene/wipe.h"

#include <cmath>

#include "colours/colours.h"
#include "platform/pc.h"
#include "scene/scene.h"

namespace {

// A loop counting from 0 up to a tenth of the speed count: one round more
// than the tenth, so even a speed count of 0 waits a round.
void fan_wait(float speed_count) {
    const float tenth = 0.1f * speed_count;
    if (tenth >= 0) busy_wait(std::floor(tenth) + 1);
}

// The colour of each line is its counter; `black` paints them all in 0.
void draw_fans(float speed_count, bool black) {
    draw_line(0, 0, 200, 0, colour::BLACK);
    draw_line(0, 199, 320, 199, colour::BLACK);
    for (int w = 0; w <= 200; ++w) {
        fan_wait(speed_count);
        draw_line(0, 1, 320, w, black ? colour::BLACK : w);
    }
    for (int w = 200; w >= 0; --w) {
        fan_wait(speed_count);
        draw_line(0, w, 320, 200, black ? colour::BLACK : w);
    }
}

// One pass of the curtain down the screen, row i = -5 to 205, each point
// (x, i + ripple(x)) rounded half to even. Points off the screen draw
// nothing but cost their call all the same.
template <typename Ripple, typename Colour>
void draw_curtain(double row_wait, Ripple ripple, Colour colour) {
    for (int i = -5; i <= 205; ++i) {
        for (int x = 0; x <= 320; ++x) {
            const double y = std::nearbyint(ripple(double(x)) + i);
            pset(x, y, colour(y));
        }
        busy_wait(row_wait);
    }
}

}  // namespace

void wipe_rainbow_frames(float& speed_count) {
    for (int w = 0; w <= 100; ++w) {
        draw_box(w, w, 319 - w, 199 - w, w);
        busy_wait(speed_count);
    }
    for (int w = 100; w >= 0; --w) {
        draw_box(w, w, 319 - w, 199 - w, colour::BLACK);
        busy_wait(speed_count);
    }
}

void wipe_fans(float& speed_count) {
    draw_fans(speed_count, false);
    draw_fans(speed_count, true);
}

void draw_rippled_curtain(double row_wait) {
    draw_curtain(
        row_wait, [](double x) { return std::sin(2 * x); }, [](double y) { return int(y); });
    draw_curtain(
        row_wait, [](double x) { return std::sin(x); }, [](double) { return colour::BLACK; });
}

void wipe_rippled_curtain(float& speed_count) {
    // Counted in single precision, as everywhere in the game's screens.
    draw_rippled_curtain(0.001f * speed_count);
}

void screen_wipe(float& speed_count) {
    seed_random(seconds_since_midnight());
    const int effect = int(random_unit() * 3) + 1;
    if (effect == 1) {
        wipe_rainbow_frames(speed_count);
    } else if (effect == 2) {
        wipe_fans(speed_count);
    } else {
        wipe_rippled_curtain(speed_count);
    }
    clear_screen();
}
