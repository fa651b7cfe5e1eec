#include "scene/scene.h"

#include "pet/pet.h"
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
    // The child, the youth and the hen are not drawn yet: until they are, the
    // older stages show the youngest figure, but the pet's centre and the
    // spots of an ill child or youth already go where the grown figures
    // will need them.
    switch (stage) {
        case PetStage::BABY:
            draw_baby(lights_out, ill, happiness);
            break;
        case PetStage::CHILD:
            draw_baby(lights_out, ill, happiness);
            if (ill) draw_spots(place.x, place.y, SMALL_SPOTS, 40);
            break;
        case PetStage::YOUTH:
            draw_baby(lights_out, ill, happiness);
            if (ill) draw_spots(place.x, place.y, LARGE_SPOTS, 40);
            break;
        case PetStage::ADULT:
            draw_baby(lights_out, ill, happiness);
            break;
    }
}
