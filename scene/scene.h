// The room and everything drawn in it: light, pet figure, grave, animations.
#pragma once

#include <cstdint>

#include "platform/pc.h"

void draw_light(float& lights_out);
void draw_scene(std::int16_t& pet_x, std::int16_t& pet_y, float& lights_out, float& sickness,
                std::int16_t& happiness, std::int16_t& age_days, std::int16_t& neglect);
void hatch_animation(Sprite& egg_sprite, float& speed_count);
void screen_wipe(float& speed_count);
// Reads its pace from speed.txt; the run's speed count when that fails.
void clean_animation(std::int16_t& age_days, float& speed_count);
void inject_animation(std::int16_t& age_days, float& speed_count);
