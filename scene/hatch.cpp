// A new pet hatches: the egg rocks with a two-note knock, a crack runs
// across it with tapping sounds, the top of the shell lifts off, and the egg
// is cleared away so that the room is as draw_light left it.
#include <cmath>

#include "colours/colours.h"
#include "platform/pc.h"
#include "scene/scene.h"

namespace {

using namespace colour;

constexpr int EGG_X = 159;
constexpr int EGG_R = 30;
constexpr int UPPER_Y = 80;
constexpr int LOWER_Y = 93;
// The egg image is 61 by 51 pixels, its centre 30 and 25 in from the corner.
constexpr int SPRITE_DX = 30;
constexpr int SPRITE_DY = 25;
constexpr int CRACK_LEFT = 129;
constexpr int CRACK_RIGHT = 189;
constexpr int SHELL_TOP_END = 60;

// The zig-zag across the egg at height y: (x, y + sin x), x in radians.
void draw_zigzag(int y, int c) {
    for (int x = CRACK_LEFT; x <= CRACK_RIGHT; ++x) pset(x, y + std::sin(double(x)), c);
}

// The top half of the shell at height r: its arc, closed below by the zig-zag.
void draw_shell_outline(int r, int c) {
    draw_circle(EGG_X, r, EGG_R, c, 0, PI);
    draw_zigzag(r, c);
}

// An egg is erased in sky colour: its outline, then everything inside it.
void erase_egg(int y) {
    draw_circle(EGG_X, y, EGG_R, LIGHT_CYAN);
    flood_fill(EGG_X, y, LIGHT_CYAN, LIGHT_CYAN);
}

void rock(const Sprite& egg, float speed_count) {
    for (int round = 1; round <= 10; ++round) {
        put_sprite(EGG_X - SPRITE_DX, UPPER_Y - SPRITE_DY, egg);
        play_music("o1 l30 MB d");
        busy_wait(38.211f * speed_count);
        wait_retrace();
        erase_egg(UPPER_Y);
        play_music("o1 l30 MB c");
        put_sprite(EGG_X - SPRITE_DX, LOWER_Y - SPRITE_DY, egg);
        busy_wait(38.211f * speed_count);
        wait_retrace();
        if (round < 10) erase_egg(LOWER_Y);
    }
}

// The crack runs from left to right; each even step in its left half taps.
void crack(float speed_count) {
    for (int x = CRACK_LEFT; x <= CRACK_RIGHT; ++x) {
        pset(x, LOWER_Y + std::sin(double(x)), BLACK);
        busy_wait(1.91f * speed_count);
        if (x < 155 && x % 2 == 0) play_music("l40 o1 MB c");
    }
}

// Each step draws the shell one pixel higher and erases only its outline:
// the white inside stays and lies under the next step's shell, so what is
// left below it is sky.
void lift_shell(float speed_count) {
    for (int r = LOWER_Y; r >= SHELL_TOP_END; --r) {
        draw_zigzag(LOWER_Y, BLACK);
        draw_shell_outline(r, BLACK);
        flood_fill(EGG_X, r - 3, WHITE, BLACK);
        busy_wait(0.282f * speed_count);
        wait_retrace();
        draw_shell_outline(r, LIGHT_CYAN);
    }
}

// The white of the last shell goes with a fill inside a sky-coloured outline
// one pixel higher; the lower half and the crack go with a box of sky.
void clear_away() {
    draw_shell_outline(SHELL_TOP_END - 1, LIGHT_CYAN);
    flood_fill(EGG_X, SHELL_TOP_END - 4, LIGHT_CYAN, LIGHT_CYAN);
    fill_box(CRACK_LEFT, SHELL_TOP_END, CRACK_RIGHT, 119, LIGHT_CYAN);
}

}  // namespace

void hatch_animation(Sprite& egg_sprite, float& speed_count) {
    rock(egg_sprite, speed_count);
    draw_circle(EGG_X, LOWER_Y, EGG_R, BLACK);
    flood_fill(EGG_X, LOWER_Y, WHITE, BLACK);
    busy_wait(114.635f * speed_count);
    crack(speed_count);
    busy_wait(267.482f * speed_count);
    lift_shell(speed_count);
    clear_away();
}
