#include "scene/face.h"

#include "colours/colours.h"
#include "pet/rules.h"
#include "platform/pc.h"

namespace {

using namespace colour;

// One eye around (ex, ey). An open eye is white with a green iris ring and
// a black pupil. A closed small eye keeps the body colour inside its ring;
// the large eye is filled yellow first, so closing it over an open eye
// leaves no white behind. That fill starts where the white's own fill
// starts, beside the pupil: a fill seeded on the black pupil would stop at
// once, and the child's and the youth's body fills, seeded inside the beak
// when drawn again, do not reach the eyes either. `side` is -1 for the left
// eye, +1 for the right.
void draw_small_eye(int fx, int fy, int side, bool closed) {
    const int ex = fx + 7 * side;
    const int ey = fy - 5;
    draw_circle(ex, ey, 4, BLACK);
    if (closed) {
        draw_line(fx + 11 * side, ey, fx + 3 * side, ey, BLACK);
        return;
    }
    flood_fill(ex, ey, WHITE, BLACK);
    draw_box(fx + 8 * side, fy - 6, fx + 6 * side, fy - 4, LIGHT_GREEN);
    pset(ex, ey, BLACK);
}

void draw_large_eye(int fx, int fy, int side, bool closed) {
    const int ex = fx + 10 * side;
    const int ey = fy - 10;
    draw_circle(ex, ey, 4, BLACK);
    if (closed) {
        flood_fill(fx + 7 * side, ey, YELLOW, BLACK);
        draw_line(fx + 14 * side, ey, fx + 6 * side, ey, BLACK);
        return;
    }
    flood_fill(fx + 7 * side, ey, WHITE, BLACK);
    draw_box(fx + 11 * side, fy - 11, fx + 9 * side, fy - 9, LIGHT_GREEN);
    pset(ex, ey, BLACK);
}

struct BrowPieces {
    int arc_x, arc_y;            // left arc centre, as offsets from the face
    int a1_x, a1_y, a2_x, a2_y;  // line A, left side
    int b1_x, b1_y, b2_x, b2_y;  // line B, left side
};

constexpr BrowPieces SMALL_BROWS{-8, -8, -8, -11, -3, -9, -8, -12, -3, -8};
constexpr BrowPieces LARGE_BROWS{-11, -13, -13, -16, -6, -14, -13, -17, -6, -15};

const BrowPieces& brows_of(FaceSize size) {
    return size == FaceSize::SMALL ? SMALL_BROWS : LARGE_BROWS;
}

void draw_brow_arcs(int fx, int fy, const BrowPieces& p, int c) {
    draw_circle(fx + p.arc_x, fy + p.arc_y, 4, c, 1, PI);
    draw_circle(fx - p.arc_x, fy + p.arc_y, 4, c, 0, PI - 1);
}

// A line of the left brow and its mirror image on the right.
void draw_brow_lines(int fx, int fy, int x1, int y1, int x2, int y2, int c) {
    draw_line(fx + x1, fy + y1, fx + x2, fy + y2, c);
    draw_line(fx - x1, fy + y1, fx - x2, fy + y2, c);
}

}  // namespace

void draw_eyes(int fx, int fy, FaceSize size, float lights_out) {
    const bool closed = is_set(lights_out);
    for (int side : {-1, 1}) {
        if (size == FaceSize::SMALL) {
            draw_small_eye(fx, fy, side, closed);
        } else {
            draw_large_eye(fx, fy, side, closed);
        }
    }
}

// The lower half first, then the upper; each half is closed by the middle
// line before it is filled.
void draw_beak(int bx, int by, int r) {
    draw_circle(bx, by, r, ORANGE, PI, 2 * PI);
    draw_line(bx - r, by, bx + r, by, ORANGE);
    flood_fill(bx, by + 1, AMBER, ORANGE);
    draw_circle(bx, by, r, ORANGE, 0, PI);
    draw_line(bx - r, by, bx + r, by, ORANGE);
    flood_fill(bx, by - 1, AMBER, ORANGE);
}

void erase_brows(int fx, int fy, FaceSize size) {
    const BrowPieces& p = brows_of(size);
    draw_brow_arcs(fx, fy, p, YELLOW);
    draw_brow_lines(fx, fy, p.a1_x, p.a1_y, p.a2_x, p.a2_y, YELLOW);
    draw_brow_lines(fx, fy, p.b1_x, p.b1_y, p.b2_x, p.b2_y, YELLOW);
}

void mark_brows(int fx, int fy, FaceSize size, std::int16_t happiness) {
    const BrowPieces& p = brows_of(size);
    if (happiness > 3) {
        draw_brow_arcs(fx, fy, p, BROWN);
        return;
    }
    draw_brow_lines(fx, fy, p.a1_x, p.a1_y, p.a2_x, p.a2_y, BROWN);
    if (happiness < 3) draw_brow_lines(fx, fy, p.b1_x, p.b1_y, p.b2_x, p.b2_y, BROWN);
}

void draw_brows(int fx, int fy, FaceSize size, std::int16_t happiness) {
    erase_brows(fx, fy, size);
    mark_brows(fx, fy, size, happiness);
}

// A spot is the four pixels around its centre; a filled one gets its centre
// set by a fill that cannot leave the ring.
void draw_spots(int sx, int sy, const SpotPattern& pattern, int colour) {
    for (const Spot& s : pattern) {
        draw_circle(sx + s.dx, sy + s.dy, 1, colour);
        if (s.filled) flood_fill(sx + s.dx, sy + s.dy, colour, colour);
    }
}
