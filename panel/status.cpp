#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "colours/colours.h"
#include "panel/panel.h"
#include "pet/rules.h"
#include "platform/pc.h"

namespace {

// The food: a heap in its bowl.
constexpr int HEAP = colour::RED_ORANGE;
constexpr int BOWL = colour::ORANGE;

// The digit is the key the care loop binds to the action.
constexpr std::array<std::string_view, 5> MENU{"Essen   1", "Spielen 2", "Putzen  3", "Spritze 4",
                                               "Licht   5"};

void draw_menu() {
    set_text_color(colour::LIGHT_BLUE);
    int row = 5;
    for (std::string_view item : MENU) {
        locate(row, 1);
        print_text(item, true);
        row += 2;
    }
}

// Each number brings its own leading and trailing blank, so a shorter value
// covers a longer one drawn before it. The clock's value follows.
void draw_values(std::int16_t weight, std::int16_t age_days) {
    set_text_color(colour::WHITE);
    locate(22, 2);
    print_text("Gewicht:", false);
    set_text_color(colour::GREEN);
    print_number(weight, false);
    set_text_color(colour::WHITE);
    locate(22, 16);
    print_text("Alter:", false);
    set_text_color(colour::GREEN);
    print_number(age_days, true);
    locate(22, 26);
    set_text_color(colour::WHITE);
    print_text("Zeit: ", false);
    set_text_color(colour::GREEN);
}

// The k-th heart has its point at y = 10 + 20k, the k-th food icon its rim
// at y = 5 + 20k.
int heart_y(int k) {
    return 10 + 20 * k;
}
int food_y(int k) {
    return 5 + 20 * k;
}

void draw_heart_outline(int y, int c) {
    draw_line(260, y, 256, y - 7, c);
    draw_line(260, y, 264, y - 7, c);
    draw_circle(258, y - 8, 2, c, 0, PI);
    draw_circle(262, y - 8, 2, c, 0, PI);
}

// Drawn and removed alike: outline, then a fill bounded by its own colour.
// In black, the fill blackens everything joined to the seed that is not
// black already, which takes the red heart away.
void draw_heart(int y, int c) {
    draw_heart_outline(y, c);
    flood_fill(260, y - 3, c, c);
}

void draw_food(int y) {
    draw_circle(280, y, 6, BOWL, PI, 2 * PI);
    draw_circle(280, y - 1, 4, BOWL, 0, PI);
    draw_line(274, y, 286, y, BOWL);
    flood_fill(280, y + 2, BOWL, BOWL);
    flood_fill(280, y - 1, HEAP, BOWL);
    draw_circle(280, y - 1, 4, HEAP, 0, PI);
}

void draw_hearts(int happiness) {
    for (int k = 1; k <= happiness; ++k) draw_heart(heart_y(k), colour::DARK_RED);
}

void draw_bowls(int satiety) {
    for (int k = 1; k <= satiety; ++k) draw_food(food_y(k));
}

void remove_food(int y) {
    draw_circle(280, y, 6, colour::BLACK, PI, 2 * PI);
    draw_line(274, y, 286, y, colour::BLACK);
    flood_fill(280, y + 2, colour::BLACK, colour::BLACK);
    flood_fill(280, y - 1, colour::BLACK, colour::BLACK);
    draw_circle(280, y - 1, 4, colour::BLACK, 0, PI);
}

}  // namespace

// The only place where a lost heart or food unit leaves the record: the
// lowest picture of its column goes first, then the count, so both stay in
// step however often the flag was raised in between.
void draw_status_panel(std::int16_t& weight, std::int16_t& age_days, std::int16_t& lose_food_unit,
                       std::int16_t& lose_heart, std::int16_t& satiety, std::int16_t& happiness) {
    // The care loop draws the panel twice a pass, hundreds of passes a
    // second, almost always over itself: what stands already is not drawn
    // again. The clock is read as the panel reaches it.
    const double w = weight, a = age_days;
    draw_as_before("menu and values", {w, a}, [&] {
        draw_menu();
        draw_values(weight, age_days);
    });
    print_text(time_text(), true);
    set_text_color(colour::WHITE);

    happiness = hearts_shown(happiness);
    if (!is_set(lose_heart)) {
        // Nothing comes between the hearts and the bowls.
        satiety = food_shown(satiety);
        const double h = happiness, f = satiety;
        draw_as_before("hearts and bowls", {h, f}, [&] {
            draw_hearts(happiness);
            draw_bowls(satiety);
        });
    } else {
        draw_as_before("hearts", {static_cast<double>(happiness)}, [&] { draw_hearts(happiness); });
        draw_heart(heart_y(happiness), colour::BLACK);
        happiness = std::max<std::int16_t>(happiness - 1, 0);
        lose_heart = FLAG_CLEAR;
        satiety = food_shown(satiety);
        draw_as_before("bowls", {static_cast<double>(satiety)}, [&] { draw_bowls(satiety); });
    }
    if (is_set(lose_food_unit)) {
        remove_food(food_y(satiety));
        satiety = std::max<std::int16_t>(satiety - 1, 0);
        lose_food_unit = FLAG_CLEAR;
    }
}
