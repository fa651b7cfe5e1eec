#include "colours/colours.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/face.h"
#include "scene/figures.h"

using namespace colour;

// A round yellow chick. The body fill repaints everything inside the outline
// except the beak's amber, so eyes, brows and spots of an earlier drawing go.
void draw_baby(float lights_out, bool ill, std::int16_t happiness) {
    constexpr int X = 159;
    constexpr int Y = 101;
    draw_circle(X, Y, 20, AMBER);
    flood_fill(X, Y, YELLOW, AMBER);
    if (!is_set(lights_out)) draw_spots(X, Y, SMALL_SPOTS, YELLOW);
    if (ill) draw_spots(X, Y, SMALL_SPOTS, RED);
    draw_eyes(X, Y, FaceSize::SMALL, lights_out);
    draw_beak(X, Y + 4, 4);
    draw_brows(X, Y, FaceSize::SMALL, happiness);
}
