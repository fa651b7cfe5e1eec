#include "panel/panel.h"
#include "platform/pc.h"

// A small brown heap on the floor right of the pet, announced by a jingle
// that plays on while the game goes on.
void show_dropping() {
    // The light earth of the garden, by the name the scene gives it.
    constexpr int EARTH_LIGHT = 114;
    play_music("MB o1 l60 cdcfcgdfc");
    draw_line(208, 119, 218, 114, EARTH_LIGHT);
    draw_line(228, 119, 218, 114, EARTH_LIGHT);
    draw_line(208, 119, 228, 119, EARTH_LIGHT);
    flood_fill(213, 117, EARTH_LIGHT, EARTH_LIGHT);
}
