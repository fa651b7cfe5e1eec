// The chick that bounces under the title until the player presses a key.
#include <cmath>
#include <cstdint>

#include "colours/colours.h"
#include "platform/pc.h"
#include "title/title.h"

namespace {

constexpr int BODY = colour::AMBER;  // the outline; filled yellow inside
constexpr int BEAK = colour::ORANGE;
constexpr float BEAK_PHASE_S = 0.25f;
constexpr std::int16_t PHASE_CLOSED = 3;
constexpr std::int16_t PHASE_OPEN = 2;

// White with a green ring of eight pixels around a black centre.
void draw_eye(double cx, double cy) {
    draw_circle(cx, cy, 4, colour::BLACK);
    flood_fill(cx, cy, colour::WHITE, colour::BLACK);
    draw_box(cx - 1, cy - 1, cx + 1, cy + 1, colour::LIGHT_GREEN);
    pset(cx, cy, colour::BLACK);
}

struct Chick {
    std::int16_t x = 100, y = 160;
    std::int16_t dx = 1, dy = 1;
    std::int16_t m = 0;
    std::int16_t phase = 0;
    float phase_start = 0;
};

// Closed for the first half second, then open and closed by turns every
// quarter. After midnight the difference turns negative and the beak stays
// as it was: the clock starts again at 0 while the phase start does not.
void move_beak(Chick& c) {
    float now = seconds_since_midnight();
    if (now - c.phase_start > BEAK_PHASE_S && c.phase != PHASE_CLOSED) {
        c.m = 0;
        c.phase = PHASE_CLOSED;
        c.phase_start = now;
    }
    now = seconds_since_midnight();
    if (now - c.phase_start > BEAK_PHASE_S && c.phase != PHASE_OPEN) {
        c.m = 2;
        c.phase = PHASE_OPEN;
        c.phase_start = now;
    }
}

// The turns come one step late, so the chick reaches 19 to 301 and 139 to
// 181 before it comes back.
void bounce(Chick& c) {
    if (c.x > 300) c.dx = static_cast<std::int16_t>(-c.dx);
    if (c.x < 20) c.dx = static_cast<std::int16_t>(-c.dx);
    if (c.y > 180) c.dy = static_cast<std::int16_t>(-c.dy);
    if (c.y < 140) c.dy = static_cast<std::int16_t>(-c.dy);
}

}  // namespace

void draw_title_chick(double x, double y, double m) {
    draw_circle(x, y, 20, BODY);
    flood_fill(x, y, colour::YELLOW, BODY);
    draw_eye(x - 7, y - 5);
    draw_eye(x + 7, y - 5);
    draw_circle(x, y + m + 4, 4, BEAK, PI, 2 * PI);
    draw_line(x - 4, y + m + 4, x + 4, y + m + 4, BEAK);
    flood_fill(x, y + m + 5, BODY, BEAK);
    draw_circle(x, y + 4, 4, BEAK, 0, PI);
    draw_line(x - 4, y + 4, x + 4, y + 4, BEAK);
    flood_fill(x, y + 3, BODY, BEAK);
}

void chick_loop(float& speed_count) {
    Chick c;
    c.phase_start = seconds_since_midnight();
    for (;;) {
        move_beak(c);
        bounce(c);
        std::string key = read_key();
        draw_title_chick(c.x, c.y, c.m);
        wait_retrace();
        busy_wait(std::floor(0.001 * speed_count));
        fill_box(c.x - 20, c.y - 20, c.x + 20, c.y + 20, colour::BLACK);
        c.x = static_cast<std::int16_t>(c.x + c.dx);
        c.y = static_cast<std::int16_t>(c.y + c.dy);
        if (!key.empty()) return;
    }
}
