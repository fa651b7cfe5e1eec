#include <utility>

#include "colours/colours.h"
#include "platform/pc.h"
#include "scene/figures.h"

namespace {

using namespace colour;

struct Line {
    int x1, y1, x2, y2;
};

// The front face of the cross first, then the edges that give it depth.
constexpr Line CROSS[] = {
    {159, 125, 169, 125}, {159, 125, 159, 105}, {169, 125, 169, 105}, {159, 105, 149, 105},
    {169, 105, 179, 105}, {149, 105, 149, 98},  {179, 105, 179, 98},  {179, 98, 169, 98},
    {149, 98, 159, 98},   {159, 98, 159, 90},   {169, 98, 169, 90},   {159, 90, 169, 90},
    {169, 125, 172, 122}, {169, 105, 172, 108}, {172, 122, 172, 108}, {172, 108, 182, 108},
    {182, 108, 179, 105}, {182, 108, 182, 101}, {182, 101, 179, 98},  {169, 90, 172, 93},
    {172, 93, 172, 98},   {149, 105, 152, 108}, {152, 108, 159, 108},
};

// One seed in each side face.
constexpr std::pair<int, int> SIDES[] = {{171, 120}, {172, 106}, {181, 103}, {171, 93}, {156, 107}};

void draw_cross() {
    for (const Line& l : CROSS) draw_line(l.x1, l.y1, l.x2, l.y2, EARTH);
    flood_fill(161, 123, BROWN, EARTH);
    for (auto [x, y] : SIDES) flood_fill(x, y, EARTH_LIGHT, EARTH);
}

// A long mound of two rounded ends. The line across the top of the rear
// end closes it for its fill, then takes the earth's colour.
void draw_mound() {
    draw_circle(154, 134, 20, EARTH_LIGHT, 2 * PI, PI / 2);
    draw_line(134, 134, 174, 134, EARTH_LIGHT);
    draw_line(174, 134, 134, 149, EARTH_LIGHT);
    draw_circle(114, 149, 20, EARTH_LIGHT, 0, PI);
    draw_line(94, 149, 134, 149, EARTH_LIGHT);
    draw_line(153, 117, 111, 132, EARTH_LIGHT);
    flood_fill(149, 139, EARTH, EARTH_LIGHT);
    draw_line(134, 134, 174, 134, EARTH);
    flood_fill(114, 144, EARTH, EARTH_LIGHT);
}

}  // namespace

// The cross stands where the pet was, behind a mound of earth.
void draw_grave() {
    draw_cross();
    draw_mound();
}
