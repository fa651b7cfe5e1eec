// The title's own copy of the rippled curtain: every screen row runs down
// in its own palette colour, then a black curtain with another ripple.
#include <cmath>

#include "platform/pc.h"
#include "title/title.h"

namespace {

constexpr int FIRST_ROW = -5;
constexpr int LAST_ROW = 205;

// Points off the screen (y outside 0-199, x = 320) draw nothing.
void curtain(float& speed_count, double frequency, bool coloured) {
    for (int i = FIRST_ROW; i <= LAST_ROW; ++i) {
        for (int x = 0; x <= SCREEN_W; ++x) {
            double y = std::nearbyint(std::sin(frequency * x) + i);
            pset(x, y, coloured ? static_cast<int>(y) : 0);
        }
        busy_wait(0.001 * speed_count);
    }
}

}  // namespace

void title_wave_wipe(float& speed_count) {
    curtain(speed_count, 2, true);
    curtain(speed_count, 1, false);
    clear_screen();
}
