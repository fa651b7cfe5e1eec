// The status panel's values as the care loop keeps them, drawn as it draws
// them in every pass.
#pragma once

#include <cstdint>

#include "panel/panel.h"
#include "pet/rules.h"

namespace panel_test {

struct Panel {
    std::int16_t weight = 20;
    std::int16_t age_days = 3;
    std::int16_t lose_food_unit = FLAG_CLEAR;
    std::int16_t lose_heart = FLAG_CLEAR;
    std::int16_t satiety = 2;
    std::int16_t happiness = 5;
    void draw() {
        draw_status_panel(weight, age_days, lose_food_unit, lose_heart, satiety, happiness);
    }
};

}  // namespace panel_test
