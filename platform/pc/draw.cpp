// Lines and box outlines.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"
#include "platform/pc/raster.h"

namespace pc::raster {

void line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Plotter& plot) {
    std::int64_t dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
    std::int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    std::int64_t err = dx + dy;
    for (;;) {
        plot(x1, y1);
        if (x1 == x2 && y1 == y2) return;
        std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

}  // namespace pc::raster

namespace {

using pc::raster::to_pixel;

// Ends this far out are first cut back to the screen, so that a line to a
// huge coordinate does not step through millions of invisible pixels. Lines
// with both ends nearer keep exactly the pixels of the whole line.
constexpr double NEAR_LIMIT = 8192;

// Liang-Barsky against a box one pixel larger than the screen; false when
// the segment misses it.
bool clip_to_screen(double& x1, double& y1, double& x2, double& y2) {
    double t0 = 0, t1 = 1;
    double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + 1, pc::Screen::W - x1, y1 + 1, pc::Screen::H - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

bool is_near(std::int64_t v) {
    return std::llabs(v) <= static_cast<std::int64_t>(NEAR_LIMIT);
}

}  // namespace

void draw_line(double x1, double y1, double x2, double y2, int c) {
    const pc::drawing::Call call =
        pc::drawing::call(pc::drawing::Kind::LINE, {x1, y1, x2, y2, static_cast<double>(c)});
    pc::drawing::Drawing d(call);
    if (d.done_before()) return;
    std::int64_t ax = to_pixel(x1), ay = to_pixel(y1), bx = to_pixel(x2), by = to_pixel(y2);
    pc::raster::Plotter plot(d, c);
    if (!(is_near(ax) && is_near(ay) && is_near(bx) && is_near(by))) {
        double fx1 = static_cast<double>(ax), fy1 = static_cast<double>(ay);
        double fx2 = static_cast<double>(bx), fy2 = static_cast<double>(by);
        if (!clip_to_screen(fx1, fy1, fx2, fy2)) {
            d.finish(0);
            return;
        }
        ax = to_pixel(fx1), ay = to_pixel(fy1), bx = to_pixel(fx2), by = to_pixel(fy2);
    }
    pc::raster::line(ax, ay, bx, by, plot);
    d.finish(plot.count());
}

void draw_box(double x1, double y1, double x2, double y2, int c) {
    const pc::drawing::Call call =
        pc::drawing::call(pc::drawing::Kind::BOX, {x1, y1, x2, y2, static_cast<double>(c)});
    pc::drawing::Drawing d(call);
    if (d.done_before()) return;
    std::int64_t ax = to_pixel(x1), ay = to_pixel(y1), bx = to_pixel(x2), by = to_pixel(y2);
    if (ax > bx) std::swap(ax, bx);
    if (ay > by) std::swap(ay, by);
    // Each edge held to the screen; an edge off the screen draws nothing.
    std::int64_t cx1 = std::max<std::int64_t>(ax, 0), cx2 = std::min<std::int64_t>(bx, 319);
    std::int64_t cy1 = std::max<std::int64_t>(ay, 0), cy2 = std::min<std::int64_t>(by, 199);
    pc::raster::Plotter plot(d, c);
    for (std::int64_t x = cx1; x <= cx2; ++x) {
        plot(x, ay);
        if (by != ay) plot(x, by);
    }
    for (std::int64_t y = cy1; y <= cy2; ++y) {
        if (y == ay || y == by) continue;
        plot(ax, y);
        if (bx != ax) plot(bx, y);
    }
    d.finish(plot.count());
}
