// The basket game: grains fall one after the other from a sky-blue screen,
// and the player steers a basket along the ground to catch them. The field
// itself tells what a grain meets: brown under it is the basket's body (or a
// grain that stays there), green is the ground. Ten grains; five caught
// earn a heart.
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

constexpr int SKY = colour::LIGHT_CYAN;
constexpr int GROUND = colour::LIGHT_GREEN;
// The grain and the basket's body share the colour; nothing else on the
// field is brown, so a brown pixel under a grain is the basket.
constexpr int GRAIN_AND_BASKET = colour::BROWN;
constexpr int RIM = colour::ORANGE;
constexpr int HEADING_BLUE = colour::LIGHT_BLUE;

constexpr int GRAINS = 10;
constexpr int CAUGHT_FOR_A_HEART = 5;
constexpr int BASKET_START_X = 160;
constexpr int BASKET_Y = 160;
constexpr int BASKET_LEFTMOST = 20;
constexpr int BASKET_RIGHTMOST = 300;

enum class Heading { NONE, RIGHT, LEFT, STOPPED };

// The bowl's two rim arcs, the lower half of a circle drawn twice.
void draw_rim(int x, int y, int colour) {
    draw_circle(x, y, 10, colour, PI, 2 * PI);
    draw_circle(x, y + 1, 10, colour, PI, 2 * PI);
}

// The rim closes the body off at its top line, y + 4; the line is drawn
// brown afterwards, so the body's top edge is what a grain meets.
void draw_basket(int x, int y) {
    draw_rim(x, y, RIM);
    draw_line(x - 8, y + 4, x + 8, y + 4, RIM);
    flood_fill(x, y + 7, GRAIN_AND_BASKET, RIM);
    draw_line(x - 8, y + 4, x + 8, y + 4, GRAIN_AND_BASKET);
}

void show_instructions(float& speed_count) {
    screen_wipe(speed_count);
    locate(2, 13);
    set_text_color(HEADING_BLUE);
    print_text("Das Korb-Spiel", true);
    locate(3, 13);
    print_text("--------------", true);
    set_text_color(TEXT_WHITE);
    locate(6, 2);
    print_text("Du musst die Körner die herunterfallen", true);
    locate(8, 2);
    print_text("mit diesem Korb auffangen:", true);
    locate(10, 2);
    print_text("Steuerung erfolgt durch Cursortasten.", true);
    draw_basket(240, 55);
    // The key stays queued and is the first the game reads.
    wait_seconds(0);
}

struct Field {
    int grain_x = 0;
    int grain_y = 1;
    bool grain_due = true;
    int grains = 0;
    int caught = 0;
    int basket_x = BASKET_START_X;
    int basket_y = BASKET_Y;
    Heading heading = Heading::NONE;
};

void draw_field(float& speed_count) {
    screen_wipe(speed_count);
    flood_fill(1, 1, SKY, SKY);
    fill_box(0, 171, 320, 200, GROUND);
}

// The grain falls one pixel; a new one starts at the top at a random column.
void move_grain(Field& f) {
    seed_random(seconds_since_midnight());
    if (f.grain_due) {
        ++f.grains;
        f.grain_y = 1;
        f.grain_x = static_cast<int>(std::floor(random_unit() * 281.0 + 20));
        f.grain_due = false;
    }
    if (f.grain_y > 200) {
        f.grain_y = 1;
        f.grain_due = true;
    }
    ++f.grain_y;
    pset(f.grain_x, f.grain_y, GRAIN_AND_BASKET);
    pset(f.grain_x, f.grain_y - 1, SKY);
}

// The basket keeps going the way it was sent, one pixel a step, until it
// passes an end of the field.
void steer(Field& f, const std::string& pressed, std::int16_t& happiness) {
    if (pressed == game_keys::RIGHT) f.heading = Heading::RIGHT;
    if (pressed == game_keys::LEFT) f.heading = Heading::LEFT;
    // A hidden heart for those who know.
    if (pressed == "8" && happiness < 5) add16(happiness, 1);
    if (f.heading == Heading::RIGHT) ++f.basket_x;
    if (f.heading == Heading::LEFT) --f.basket_x;
}

// What lies under the grain decides: ground ends it, the basket's body
// catches it. Either way it stays where it is and the next one is due.
void judge_grain(Field& f) {
    if (point(f.grain_x, f.grain_y + 1) == GROUND) f.grain_due = true;
    if (point(f.grain_x, f.grain_y + 1) == GRAIN_AND_BASKET) {
        ++f.caught;
        f.grain_due = true;
    }
}

// One step of play, paced by the display: the rim is seen for one frame and
// rubbed out again, the brown body stays until the next step covers it.
void step(Field& f, const std::string& pressed, std::int16_t& happiness) {
    move_grain(f);
    steer(f, pressed, happiness);
    draw_basket(f.basket_x, f.basket_y);
    wait_retrace();
    draw_rim(f.basket_x, f.basket_y, SKY);
    if (f.basket_x > BASKET_RIGHTMOST || f.basket_x < BASKET_LEFTMOST) f.heading = Heading::STOPPED;
    judge_grain(f);
    locate(2, 2);
    print_number(f.caught, true);
}

}  // namespace

void basket_game(std::int16_t& happiness, float& speed_count) {
    show_instructions(speed_count);
    draw_field(speed_count);
    Field f;
    // The step that starts the eleventh grain is the last, so ten are played;
    // Esc ends the game after the step that reads it.
    std::string pressed;
    try {
        do {
            pressed = read_key();
            step(f, pressed, happiness);
        } while (f.grains != GRAINS + 1 && pressed != game_keys::ESC);
    } catch (const pc::StopRun&) {
        // Stopped: the grains caught so far count as at Esc.
        if (f.caught >= CAUGHT_FOR_A_HEART) add16(happiness, 1);
        throw;
    }
    draw_rim(f.basket_x, f.basket_y, RIM);
    draw_line(f.basket_x - 8, f.basket_y + 4, f.basket_x + 8, f.basket_y + 4, GRAIN_AND_BASKET);
    if (f.caught >= CAUGHT_FOR_A_HEART) add16(happiness, 1);
}
