// The figures draw_scene puts into the room.
#pragma once

#include <cstdint>

void draw_baby(float lights_out, bool ill, std::int16_t happiness);
// The older stages; draw_scene adds the spots of an ill child or youth.
void draw_child(float lights_out, std::int16_t happiness);
void draw_youth(float lights_out, std::int16_t happiness);
void draw_adult(float lights_out, float sickness, std::int16_t happiness);
void draw_grave();
