// The wave that ends the title: the scene's rippled curtain, then a cleared
// screen.
#include "platform/pc.h"
#include "scene/wipe.h"
#include "title/title.h"

void title_wave_wipe(float& speed_count) {
    // The title program counts this wait in double precision, the game in
    // single: for some speed counts the two come to another whole number of
    // rounds, and each program keeps its own pace.
    draw_rippled_curtain(0.001 * speed_count);
    clear_screen();
}
