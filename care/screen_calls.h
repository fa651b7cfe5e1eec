// The drawing and speaking calls of the run, with the shared values in the
// order the routines take them. The start and the care loop both use them.
#pragma once

#include "care/pet_state.h"
#include "panel/panel.h"
#include "scene/scene.h"

inline void draw_pet(PetState& p, RunValues& v) {
    draw_scene(v.pet_x, v.pet_y, p.lights_out, p.sickness, p.happiness, p.age_days, p.neglect);
}

inline void draw_panel(PetState& p, RunValues& v) {
    draw_status_panel(p.weight, p.age_days, v.lose_food_unit, v.lose_heart, p.satiety, p.happiness);
}

// Speaks what `message` holds; nothing when it is empty.
inline void speak(PetState& p, RunValues& v) {
    show_message(v.pet_x, v.pet_y, v.mouth_offset, v.message, p.age_days, v.speed_count);
}
