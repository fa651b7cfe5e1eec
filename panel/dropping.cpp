#include "colours/colours.h"
#include "panel/panel.h"
#include "platform/pc.h"

// A small brown heap on the floor right of the pet, announced by a jingle
// that plays on while the game goes on.
void show_dropping() {
    play_music("MB o1 l60 cdcfcgdfc");
    draw_line(208, 119, 218, 114, colour::EARTH_LIGHT);
    draw_line(228, 119, 218, 114, colour::EARTH_LIGHT);
    draw_line(208, 119, 228, 119, colour::EARTH_LIGHT);
    flood_fill(213, 117, colour::EARTH_LIGHT, colour::EARTH_LIGHT);
}
