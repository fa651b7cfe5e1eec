// The injection: a syringe full of medicine comes down on the right of the
// pet until its needle meets the pet's outline, the plunger goes in, and the
// empty syringe goes back up and is gone.
#include "colours/colours.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"

namespace {

using namespace colour;

constexpr int MEDICINE = colour::LIGHT_MAGENTA;
constexpr int TOP = 30;

// Where the needle meets the figure of the pet's stage.
int target_height(std::int16_t age_days) {
    switch (stage_of(age_days)) {
        case PetStage::BABY:
            return 85;
        case PetStage::CHILD:
            return 55;
        case PetStage::YOUTH:
            return 38;
        case PetStage::ADULT:
            return 37;
    }
    return 37;
}

// Needle, hub and barrel, the same with the plunger out or in; the needle's
// tip is at x 170, the centre line at height y.
void draw_body(int y, int needle, int glass) {
    draw_line(170, y, 185, y, needle);
    draw_box(185, y - 1, 190, y + 1, glass);
    draw_box(190, y - 5, 220, y + 5, glass);
}

void draw_finger_grip(int y, int c) {
    draw_line(220, y - 9, 220, y + 9, c);
}

// The plunger's three boxes with its head's left edge at x.
void draw_plunger(int x, int y, int head, int rod) {
    fill_box(x + 3, y - 2, x + 20, y + 2, rod);
    fill_box(x + 21, y - 6, x + 23, y + 6, rod);
    fill_box(x, y - 4, x + 2, y + 4, head);
}

// The barrel's medicine left of the plunger head and the hub's.
void fill_medicine(int barrel_x, int y, int fill, int border) {
    flood_fill(barrel_x, y, fill, border);
    flood_fill(187, y, fill, border);
}

// The head is drawn white on both sides of the rod first, so the barrel is
// split where the medicine stops; then it turns black.
void draw_syringe_out(int y) {
    draw_body(y, colour::LIGHT_GREY, WHITE);
    fill_box(210, y - 4, 212, y + 4, WHITE);
    fill_box(213, y - 2, 230, y + 2, WHITE);
    fill_box(210, y - 4, 212, y + 4, WHITE);
    fill_box(231, y - 6, 233, y + 6, WHITE);
    draw_finger_grip(y, WHITE);
    fill_medicine(200, y, MEDICINE, WHITE);
    fill_box(210, y - 4, 212, y + 4, BLACK);
}

void erase_syringe_out(int y) {
    draw_body(y, LIGHT_CYAN, LIGHT_CYAN);
    fill_box(210, y - 4, 212, y + 4, LIGHT_CYAN);
    fill_box(213, y - 2, 230, y + 2, LIGHT_CYAN);
    fill_box(210, y - 4, 212, y + 4, LIGHT_CYAN);
    fill_box(231, y - 6, 233, y + 6, LIGHT_CYAN);
    draw_finger_grip(y, LIGHT_CYAN);
    fill_medicine(200, y, LIGHT_CYAN, LIGHT_CYAN);
    fill_box(210, y - 4, 212, y + 4, LIGHT_CYAN);
}

void draw_syringe_in(int y) {
    draw_body(y, colour::LIGHT_GREY, WHITE);
    fill_box(203, y - 2, 220, y + 2, WHITE);
    fill_box(200, y - 4, 202, y + 4, WHITE);
    fill_box(221, y - 6, 223, y + 6, WHITE);
    draw_finger_grip(y, WHITE);
    fill_medicine(199, y, MEDICINE, WHITE);
    fill_box(200, y - 4, 202, y + 4, BLACK);
    draw_line(199, y, 191, y, MEDICINE);
}

// Also covers where the head stood before the push.
void erase_syringe_in(int y) {
    draw_body(y, LIGHT_CYAN, LIGHT_CYAN);
    fill_box(210, y - 4, 212, y + 4, LIGHT_CYAN);
    draw_plunger(200, y, LIGHT_CYAN, LIGHT_CYAN);
    draw_finger_grip(y, LIGHT_CYAN);
    fill_medicine(199, y, LIGHT_CYAN, LIGHT_CYAN);
    fill_box(200, y - 4, 202, y + 4, LIGHT_CYAN);
}

void wait_step(float rounds) {
    busy_wait(rounds);
    wait_retrace();
}

// The head moves ten pixels to the left; each step leaves sky behind it, as
// if the medicine went into the pet.
void push(int y, float speed_count) {
    for (int p = 170; p >= 160; --p) {
        draw_plunger(p + 40, y, BLACK, WHITE);
        wait_step(0.764f * speed_count);
        if (p > 160) draw_plunger(p + 40, y, LIGHT_CYAN, LIGHT_CYAN);
    }
}

}  // namespace

void inject_animation(std::int16_t& age_days, float& speed_count) {
    const int t = target_height(age_days);
    for (int y = TOP; y <= t; ++y) {
        draw_syringe_out(y);
        wait_step(0.382f * speed_count);
        erase_syringe_out(y);
    }
    draw_syringe_out(t + 1);
    busy_wait(3.82f * speed_count);
    push(t + 1, speed_count);
    busy_wait(38.209f * speed_count);
    erase_syringe_in(t + 1);
    for (int y = t; y >= TOP; --y) {
        draw_syringe_in(y);
        wait_step(0.382f * speed_count);
        erase_syringe_in(y);
    }
}
