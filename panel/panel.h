// The status panel with the action menu, the pet's speech, the dropping and
// the farewell.
#pragma once

#include <cstdint>
#include <string>

// What the panel shows of the counts: at most five hearts, no fewer than
// none of either. Drawing the panel holds the record's counts to the same.
constexpr std::int16_t hearts_shown(std::int16_t happiness) {
    return happiness < 0 ? 0 : (happiness > 5 ? 5 : happiness);
}
constexpr std::int16_t food_shown(std::int16_t satiety) {
    return satiety < 0 ? 0 : satiety;
}

void draw_status_panel(std::int16_t& weight, std::int16_t& age_days, std::int16_t& lose_food_unit,
                       std::int16_t& lose_heart, std::int16_t& satiety, std::int16_t& happiness);
void show_message(std::int16_t& pet_x, std::int16_t& pet_y, std::int16_t& mouth_offset,
                  std::string& message, std::int16_t& age_days, float& speed_count);
void show_dropping();
void show_farewell(std::string& message, float& speed_count);
