// The games menu and the four games behind it. Each game may raise
// `happiness` past 5; the status panel drawn at the end of the menu brings
// it back.
#pragma once

#include <cstdint>
#include <string>

void games_menu(std::int16_t& weight, std::int16_t& age_days, std::int16_t& lose_food_unit,
                std::int16_t& lose_heart, std::string& key, std::int16_t& satiety,
                std::int16_t& happiness, float& speed_count);

void reaction_game(std::int16_t& happiness, float& speed_count);
void treasure_chest(std::int16_t& happiness, float& speed_count);
void basket_game(std::int16_t& happiness, float& speed_count);
void street_hockey(std::int16_t& happiness, float& speed_count);
