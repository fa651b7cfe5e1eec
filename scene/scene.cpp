#include "scene/scene.h"

#include "colours/colours.h"
#include "pet/rules.h"
#include "scene/face.h"
#include "scene/figures.h"

// Draws over whatever is on the screen; the callers paint the room first
// whenever the outline of the figure may have changed.
void draw_scene(std::int16_t& pet_x, std::int16_t& pet_y, float& lights_out, float& sickness,
                std::int16_t& happiness, std::int16_t& age_days, std::int16_t& neglect) {
    if (is_dead(neglect)) {
        draw_grave();
        return;
    }
    const bool ill = is_ill(sickness, age_days);
    const PetStage stage = stage_of(age_days);
    const PetPlace place = place_of(stage);
    pet_x = place.x;
    pet_y = place.y;
    switch (stage) {
        case PetStage::BABY:
            draw_baby(lights_out, ill, happiness);
            break;
        case PetStage::CHILD:
            draw_child(lights_out, happiness);
            if (ill) draw_spots(place.x, place.y, SMALL_SPOTS, colour::RED);
            break;
        case PetStage::YOUTH:
            draw_youth(lights_out, happiness);
            if (ill) draw_spots(place.x, place.y, LARGE_SPOTS, colour::RED);
            break;
        case PetStage::ADULT:
            // The hen goes by its own threshold and draws its spots itself.
            draw_adult(lights_out, sickness, happiness);
            break;
    }
}
