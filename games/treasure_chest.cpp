// The treasure chest: three closed chests, gold in one of them, drawn anew
// for every round. The player opens one with Enter; a right guess is worth
// a heart, and the player may go on round after round.
#include <cmath>
#include <cstdint>
#include <string>

#include "colours/colours.h"
#include "games/game_screen.h"
#include "games/games.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"

namespace {

constexpr int CONGRATULATION = colour::MAROON;
constexpr int FRONT = colour::EARTH_LIGHT;
constexpr int SIDE = colour::EARTH;
constexpr int EMPTY_INSIDE = colour::MAROON;
constexpr int OUTLINE = colour::DARK_EARTH;
constexpr int GOLD = colour::YELLOW;
constexpr int FRAME_BLUE = colour::LIGHT_BLUE;

constexpr int CHEST_Y = 100;
constexpr int LEFT_FRAME = 20;
constexpr int RIGHT_FRAME = 220;
constexpr int FRAME_STEP = 100;
// The chest under a frame stands this far right of the frame's left edge.
constexpr int CHEST_IN_FRAME = 10;

void heading() {
    print_empty_lines(1);
    set_text_color(TITLE_GREEN);
    print_text("         S C H A T Z T R U H E", true);
    set_text_color(RULE_YELLOW);
    print_double_line();
}

void show_instructions(float& speed_count) {
    screen_wipe(speed_count);
    heading();
    print_empty_lines(1);
    set_text_color(TEXT_WHITE);
    print_empty_lines(2);
    print_text(" Rate, in welcher Schatztruhe", true);
    print_empty_lines(1);
    print_text(" das Gold versteckt ist.", true);
    print_empty_lines(1);
    print_text(" Auswahl erfolgt durch Cursor-Tasten.", true);
    // The key stays queued: an Enter here opens the left chest at once.
    wait_seconds(0);
    screen_wipe(speed_count);
}

// A closed chest with its front's top-left corner at (x, y): a 30 by 10
// front, and the side and the top as parallelograms five pixels deep.
void draw_closed_chest(int x, int y) {
    fill_box(x, y, x + 30, y + 10, FRONT);
    draw_box(x, y, x + 30, y + 10, OUTLINE);
    draw_line(x + 30, y + 10, x + 35, y + 5, OUTLINE);
    draw_line(x + 35, y + 5, x + 35, y - 5, OUTLINE);
    draw_line(x + 35, y - 5, x + 30, y, OUTLINE);
    draw_line(x + 35, y - 5, x + 5, y - 5, OUTLINE);
    draw_line(x, y, x + 5, y - 5, OUTLINE);
    flood_fill(x + 32, y, SIDE, OUTLINE);
    flood_fill(x + 5, y - 3, FRONT, OUTLINE);
}

void draw_frame(int selector_x, int colour) {
    draw_box(selector_x, 80, selector_x + 55, 120, colour);
}

// The frame starts on the left chest and moves with the cursor keys, no
// further than the outer chests; Enter chooses.
int choose() {
    int selector_x = LEFT_FRAME;
    for (;;) {
        std::string pressed = read_key();
        if (pressed == game_keys::RIGHT && selector_x != RIGHT_FRAME) {
            draw_frame(selector_x, colour::BLACK);
            selector_x += FRAME_STEP;
        }
        if (pressed == game_keys::LEFT && selector_x != LEFT_FRAME) {
            draw_frame(selector_x, colour::BLACK);
            selector_x -= FRAME_STEP;
        }
        draw_frame(selector_x, FRAME_BLUE);
        if (pressed == game_keys::ENTER) return selector_x;
    }
}

void open_chest(int x, int y) {
    fill_box(x + 5, y - 5, x + 35, y - 15, FRONT);
    draw_box(x + 5, y - 5, x + 35, y - 15, OUTLINE);
}

// The wrong chest shows its dark, empty inside; where the gold lay is not
// told.
void show_empty(int x, int y) {
    locate(4, 10);
    print_text("Schlecht geraten!!!", true);
    draw_line(x + 5, y - 5, x + 5, y, OUTLINE);
    flood_fill(x + 4, y - 1, EMPTY_INSIDE, OUTLINE);
    flood_fill(x + 10, y - 3, EMPTY_INSIDE, OUTLINE);
    play_music("o1 l10c");
}

void show_gold(int x, int y) {
    locate(4, 5);
    set_text_color(CONGRATULATION);
    print_text("C O N G R T U L A T I O N S !!!", true);
    flood_fill(x + 20, y - 4, GOLD, OUTLINE);
    play_music("o3 l30 cdfg");
}

// "Nochmals? (y/n)" until one of the answers comes; true for another round.
bool again() {
    for (;;) {
        locate(20, 2);
        std::string pressed = read_key();
        set_text_color(TEXT_WHITE);
        print_text("Nochmals? (y/n)", true);
        if (pressed == "y" || pressed == "Y") return true;
        if (pressed == "n" || pressed == "N" || pressed == game_keys::ESC) return false;
    }
}

void play_round(std::int16_t& happiness) {
    seed_random(seconds_since_midnight());
    const int gold_chest = static_cast<int>(std::floor(random_unit() * 3)) + 1;
    clear_screen();
    heading();
    for (int x = 30; x <= 230; x += FRAME_STEP) draw_closed_chest(x, CHEST_Y);
    const int selector_x = choose();
    const int x = selector_x + CHEST_IN_FRAME;
    open_chest(x, CHEST_Y);
    const int chosen = (selector_x - LEFT_FRAME) / FRAME_STEP + 1;
    if (chosen == gold_chest) {
        show_gold(x, CHEST_Y);
        add16(happiness, 1);
    } else {
        show_empty(x, CHEST_Y);
    }
}

}  // namespace

void treasure_chest(std::int16_t& happiness, float& speed_count) {
    show_instructions(speed_count);
    do {
        play_round(happiness);
    } while (again());
}
