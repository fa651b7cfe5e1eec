// The room is swept: a broom comes in from the right high above the floor,
// stops beside the pet, comes down and sweeps back along the floor, taking
// the dropping with it.
#include "colours/colours.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"

namespace {

using namespace colour;

constexpr int RIGHT_END = 235;
constexpr int HIGH = 40;
constexpr int LAST_DOWN = 58;
constexpr int LOW = 59;  // the bristles end at row 119, just above the floor edge

// The broom's handle top is at (bx, by); erasing draws it all in sky colour.
void draw_broom(int bx, int by, bool erase) {
    const int handle = erase ? LIGHT_CYAN : BROWN;
    const int rim = erase ? LIGHT_CYAN : BLACK;
    const int straw = erase ? LIGHT_CYAN : YELLOW;
    fill_box(bx, by, bx + 2, by + 50, handle);
    draw_box(bx - 2, by + 50, bx + 4, by + 55, rim);
    flood_fill(bx, by + 53, handle, rim);
    draw_line(bx - 2, by + 56, bx - 3, by + 60, straw);
    draw_line(bx + 4, by + 56, bx + 4, by + 60, straw);
    draw_line(bx, by + 56, bx - 1, by + 60, straw);
    draw_line(bx + 1, by + 56, bx + 2, by + 60, straw);
}

// One step a frame: a short wait, the retrace, and the broom is gone again.
void broom_step(int bx, int by, float speed) {
    draw_broom(bx, by, false);
    busy_wait(0.038f * speed);
    wait_retrace();
    draw_broom(bx, by, true);
}

// Where the broom turns down: just right of the widest point of the pet.
int turning_column(std::int16_t age_days) {
    switch (stage_of(age_days)) {
        case PetStage::BABY:
            return 187;
        case PetStage::CHILD:
        case PetStage::YOUTH:
            return 200;
        case PetStage::ADULT:
            return 207;
    }
    return 207;
}

// The speed count is read anew from speed.txt, so a player's edit counts at
// once; when the file cannot be read the run's own count stands in.
float speed_now(float run_speed_count) {
    auto fields = read_fields("speed.txt", 1);
    if (!fields || fields->empty()) return run_speed_count;
    return hold_speed_count(text_to_number((*fields)[0]));
}

}  // namespace

void clean_animation(std::int16_t& age_days, float& speed_count) {
    const float s = speed_now(speed_count);
    const int e = turning_column(age_days);
    for (int bx = RIGHT_END; bx >= e; --bx) broom_step(bx, HIGH, s);
    for (int by = HIGH; by <= LAST_DOWN; ++by) broom_step(e - 1, by, s);
    for (int bx = e; bx <= RIGHT_END; ++bx) broom_step(bx, LOW, s);
}
