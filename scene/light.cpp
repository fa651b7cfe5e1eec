#include <utility>

#include "colours/colours.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"

namespace {

using namespace colour;

void draw_frame() {
    draw_box(80, 20, 240, 160, BLUE);
    draw_box(79, 19, 241, 161, LIGHT_BLUE);
}

// Paints the floor in `floor`; the edge row first closes the floor off from
// the sky, then takes the floor colour so only the frame stays blue.
void draw_floor(int floor) {
    draw_line(80, 120, 240, 120, BLUE);
    flood_fill(90, 130, floor, BLUE);
    draw_line(81, 120, 239, 120, floor);
}

// A quarter of the sun peeps in at the top-left corner. The arc is drawn in
// the frame's blue first so the fill stops at it, then once more as the rim.
void draw_sun() {
    draw_circle(81, 21, 25, BLUE, 3 * PI / 2, 2 * PI);
    flood_fill(81, 21, PALE_YELLOW, BLUE);
    draw_circle(81, 21, 25, YELLOW, 3 * PI / 2, 2 * PI);
    for (int y = 22; y <= 42; y += 5) draw_line(81, 21, 120, y, PALE_YELLOW);
    for (int x = 82; x <= 117; x += 7) draw_line(81, 21, x, 50, PALE_YELLOW);
}

// The stars go first; the crescent lies between two arcs whose ends meet at
// its tips, and the star at (100, 40) stays outside it.
void draw_moon() {
    for (auto [x, y] : {std::pair{100, 40}, {150, 30}, {120, 60}, {220, 50}, {190, 70}}) {
        pset(x, y, YELLOW);
    }
    draw_circle(105, 40, 20, PALE_BLUE, PI / 2 - 0.2, 3 * PI / 2 + 0.2);
    draw_circle(114, 40, 20, PALE_BLUE, PI / 2 + 0.2, 3 * PI / 2 - 0.2);
    flood_fill(90, 40, PALE_BLUE, PALE_BLUE);
}

void draw_lit_room() {
    clear_screen();
    draw_frame();
    flood_fill(100, 30, LIGHT_CYAN, BLUE);
    draw_floor(LIGHT_GREEN);
    draw_sun();
}

// The dark room leaves the screen outside the frame as it is, so the panel
// and the texts stay; inside, the sky fill paints over the pet and anything
// else above the floor edge, and the floor fill over whatever stood on it.
void draw_dark_room() {
    draw_frame();
    draw_line(81, 120, 239, 120, BLUE);
    flood_fill(100, 30, BLUE, BLUE);
    draw_floor(GREEN);
    draw_moon();
}

}  // namespace

void draw_light(float& lights_out) {
    if (is_set(lights_out)) {
        draw_dark_room();
    } else {
        draw_lit_room();
    }
}
