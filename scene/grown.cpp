// The three older stages: a round chick on legs, a taller one with a tuft,
// and the grown hen with head, comb and wings. Each draws at fixed places
// around x 159 with the face pieces the youngest figure uses too.
#include <utility>

#include "colours/colours.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/face.h"
#include "scene/figures.h"

namespace {

using namespace colour;

constexpr int X = 159;

struct Line {
    int x1, y1, x2, y2;
};

// Two legs two pixels wide from the top t, and three toes and a spur on
// each foot, right and left foot taking turns.
void draw_legs(int t) {
    const int f = t + 16;
    fill_box(149, t, 148, f, ORANGE);
    fill_box(169, t, 170, f, ORANGE);
    const Line toes[] = {{170, f, 164, f + 5}, {148, f, 143, f + 5}, {170, f, 161, f + 2},
                         {148, f, 139, f + 2}, {170, f, 173, f - 2}, {148, f, 152, f - 2},
                         {170, f, 169, f + 6}, {148, f, 147, f + 6}};
    for (const Line& l : toes) draw_line(l.x1, l.y1, l.x2, l.y2, ORANGE);
}

// The comb's two sides and three round tops: outlined in amber so the red
// fill stops, then outlined again in dark red.
void draw_comb_outline(int c) {
    draw_line(161, 35, 166, 26, c);
    draw_line(157, 35, 152, 26, c);
    for (int cx : {154, 159, 164}) draw_circle(cx, 25, 2, c, 0, PI);
}

void draw_comb() {
    draw_comb_outline(AMBER);
    flood_fill(164, 25, RED, AMBER);
    draw_comb_outline(DARK_RED);
}

// A wing hangs from the body by a line and closes with three scallops
// against the body's outline; `side` is +1 for the right wing, -1 for the left.
// The line starts and the last scallop ends a pixel or two off the body's
// outline, so a short stroke at each end joins them to it: through those gaps
// the wing's fill would flood the whole room.
void draw_wing(int side) {
    draw_line(X + 26 * side, 76, X + 40 * side, 101, AMBER);
    const std::pair<int, int> scallops[] = {{38, 101}, {33, 103}, {28, 105}};
    for (auto [dx, y] : scallops) draw_circle(X + dx * side, y, 2, AMBER, PI, 0);
    draw_line(X + 26 * side, 76, X + 24 * side, 76, AMBER);
    draw_line(X + 26 * side, 105, X + 23 * side, 105, AMBER);
    flood_fill(X + 28 * side, 105, YELLOW, AMBER);
}

}  // namespace

void draw_child(float lights_out, std::int16_t happiness) {
    constexpr int Y = 80;
    draw_spots(X, Y, SMALL_SPOTS, YELLOW);
    draw_circle(X, Y, 30, AMBER);
    flood_fill(X, Y, YELLOW, AMBER);
    draw_legs(104);
    draw_eyes(X, Y, FaceSize::LARGE, lights_out);
    draw_beak(X, Y + 4, 6);
    draw_brows(X, Y, FaceSize::LARGE, happiness);
}

// Egg-shaped: the aspect above 1 makes the body taller than wide. The face
// sits above the middle, under the tuft.
void draw_youth(float lights_out, std::int16_t happiness) {
    constexpr int Y = 72;
    constexpr int FACE_Y = 67;
    draw_spots(X, Y, LARGE_SPOTS, YELLOW);
    draw_circle(X, Y, 35, AMBER, NAN, NAN, 1.1);
    flood_fill(X, Y, YELLOW, AMBER);
    for (int tip : {154, 164, 158}) draw_line(X, 37, tip, 28, BROWN);
    draw_legs(106);
    draw_beak(X, 76, 6);
    draw_eyes(X, FACE_Y, FaceSize::LARGE, lights_out);
    draw_brows(X, FACE_Y, FaceSize::LARGE, happiness);
}

// The hen's head is a flat ellipse above a tall body, joined by a neck of
// body colour. Its face erases the old brows, then the old spots, and only
// then marks the brows, so a spot under a brow cannot hide the mood. It
// shows illness by a fixed threshold of its own.
void draw_adult(float lights_out, float sickness, std::int16_t happiness) {
    constexpr int HEAD_Y = 50;
    constexpr int FACE_Y = ADULT_HEAD_Y;
    draw_circle(X, 90, 30, AMBER, NAN, NAN, 1.1);
    flood_fill(X, 90, YELLOW, AMBER);
    draw_circle(X, HEAD_Y, 20, AMBER, NAN, NAN, 0.7);
    flood_fill(X, HEAD_Y, YELLOW, AMBER);
    fill_box(150, 50, 168, 70, YELLOW);
    draw_eyes(X, FACE_Y, FaceSize::SMALL, lights_out);
    draw_beak(X, FACE_Y + 4, 4);
    erase_brows(X, FACE_Y, FaceSize::SMALL);
    draw_spots(X, FACE_Y, SMALL_SPOTS, YELLOW);
    mark_brows(X, FACE_Y, FaceSize::SMALL, happiness);
    if (sickness > ADULT_SPOTS_ABOVE) draw_spots(X, FACE_Y, SMALL_SPOTS, RED);
    draw_legs(118);
    draw_comb();
    draw_wing(1);
    draw_wing(-1);
}
