// CIRCLE: a midpoint ellipse walked once around, so that an arc is simply a
// stretch of the same closed ring of pixels and two arcs of one circle meet
// without gaps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"
#include "platform/pc/raster.h"

namespace {

using pc::raster::to_pixel;

struct Offset {
    std::int64_t x, y;  // y upwards
};

// Radii beyond this are never drawn: the midpoint terms of a larger ellipse
// would not fit 64 bits, and the game draws nothing near that size.
constexpr std::int64_t MAX_RADIUS = 16384;
constexpr double TWO_PI = 2 * PI;

// The quarter from (0, ry) to (rx, 0), one 8-connected step at a time.
std::vector<Offset> quarter(std::int64_t rx, std::int64_t ry) {
    std::vector<Offset> q;
    const std::int64_t rx2 = rx * rx, ry2 = ry * ry;
    std::int64_t x = 0, y = ry;
    std::int64_t dx = 0, dy = 2 * rx2 * y;
    // Decision terms are four times the textbook ones, so they stay whole.
    std::int64_t d = 4 * ry2 - 4 * rx2 * ry + rx2;
    while (dx < dy) {
        q.push_back({x, y});
        ++x;
        dx += 2 * ry2;
        if (d < 0) {
            d += 4 * (dx + ry2);
        } else {
            --y;
            dy -= 2 * rx2;
            d += 4 * (dx - dy + ry2);
        }
    }
    d = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
    while (y >= 0) {
        q.push_back({x, y});
        --y;
        dy -= 2 * rx2;
        if (d > 0 || x >= rx) {
            d += 4 * (rx2 - dy);
        } else {
            ++x;
            dx += 2 * ry2;
            d += 4 * (dx - dy + rx2);
        }
    }
    // A flat ellipse can leave the walk short of (rx, 0).
    while (q.back().x < rx) q.push_back({q.back().x + 1, 0});
    return q;
}

// The whole ring counter-clockwise from angle 0, every pixel once.
std::vector<Offset> ring(std::int64_t rx, std::int64_t ry) {
    std::vector<Offset> q = quarter(rx, ry);
    std::vector<Offset> out;
    out.reserve(q.size() * 4);
    const std::size_t n = q.size();
    for (std::size_t i = n; i-- > 0;) out.push_back({q[i].x, q[i].y});         // 0 .. pi/2
    for (std::size_t i = 1; i < n; ++i) out.push_back({-q[i].x, q[i].y});      // .. pi
    for (std::size_t i = n - 1; i-- > 0;) out.push_back({-q[i].x, -q[i].y});   // .. 3pi/2
    for (std::size_t i = 1; i + 1 < n; ++i) out.push_back({q[i].x, -q[i].y});  // .. 2pi
    return out;
}

// The parametric angle of a ring pixel: the t with (rx cos t, ry sin t)
// nearest to it, in [0, 2 pi).
double angle_of(const Offset& o, std::int64_t rx, std::int64_t ry) {
    double t = std::atan2(static_cast<double>(o.y) / static_cast<double>(ry),
                          static_cast<double>(o.x) / static_cast<double>(rx));
    return t < 0 ? t + TWO_PI : t;
}

double circular_distance(double a, double b) {
    double d = std::fabs(a - b);
    return std::min(d, TWO_PI - d);
}

// The ring runs counter-clockwise from angle 0, so its angles rise and the
// nearest one is found by halving.
std::size_t nearest_index(const std::vector<double>& angles, double t) {
    const std::size_t n = angles.size();
    std::size_t hi = static_cast<std::size_t>(std::lower_bound(angles.begin(), angles.end(), t) -
                                              angles.begin());
    std::size_t best = hi % n;
    std::size_t below = (hi + n - 1) % n;
    if (circular_distance(angles[below], t) <= circular_distance(angles[best], t)) best = below;
    // The first pixel is angle 0 and also stands for a full turn.
    if (circular_distance(angles[0], t) < circular_distance(angles[best], t)) best = 0;
    return best;
}

// Angles go round: 2 pi and beyond count from 0 again, negative ones from 2 pi.
double normalised(double t) {
    double r = std::fmod(t, TWO_PI);
    if (r < 0) r += TWO_PI;
    if (r >= TWO_PI) r = 0;
    return r;
}

}  // namespace

void draw_circle(double x, double y, double r, int c, double start, double end, double aspect) {
    const pc::drawing::Call call = pc::drawing::call(
        pc::drawing::Kind::CIRCLE, {x, y, r, static_cast<double>(c), start, end, aspect});
    pc::drawing::Drawing d(call);
    if (d.done_before()) return;
    const std::int64_t cx = to_pixel(x), cy = to_pixel(y);
    // An aspect that makes no ellipse falls back to the card's own.
    if (std::isnan(aspect) || aspect <= 0) aspect = DEFAULT_ASPECT;
    double hr = aspect <= 1 ? r : r / aspect;
    double vr = aspect <= 1 ? r * aspect : r;
    // Negative or monstrous radii draw nothing.
    if (!(hr >= 0 && vr >= 0 && hr <= MAX_RADIUS && vr <= MAX_RADIUS)) {
        d.finish(0);
        return;
    }
    const std::int64_t rx = to_pixel(hr), ry = to_pixel(vr);
    pc::raster::Plotter plot(d, c);
    if (cx + rx < 0 || cx - rx >= pc::Screen::W || cy + ry < 0 || cy - ry >= pc::Screen::H) {
        d.finish(0);
        return;
    }
    // A circle squashed to a line or a dot has no arcs to speak of.
    if (rx == 0 || ry == 0) {
        pc::raster::line(cx - rx, cy - ry, cx + rx, cy + ry, plot);
        d.finish(plot.count());
        return;
    }
    // The game draws the same few sizes over and over (hearts, bowls and
    // heaps in every pass of the care loop), so rings and their angles are kept.
    // An arc already drawn: where on its ring it starts and how long it is.
    struct Arc {
        double start, end;
        std::size_t first, count;
    };
    struct Ring {
        std::int64_t rx, ry;
        std::vector<Offset> pts;
        std::vector<double> angles;
        std::vector<Arc> arcs;
    };
    static std::vector<Ring> rings;
    Ring* found = nullptr;
    for (Ring& rg : rings) {
        if (rg.rx == rx && rg.ry == ry) found = &rg;
    }
    if (found == nullptr) {
        if (rings.size() >= 32) rings.erase(rings.begin());
        Ring rg{rx, ry, ring(rx, ry), {}, {}};
        rg.angles.reserve(rg.pts.size());
        for (const Offset& o : rg.pts) rg.angles.push_back(angle_of(o, rx, ry));
        rings.push_back(std::move(rg));
        found = &rings.back();
    }
    const std::vector<Offset>& pts = found->pts;
    const std::vector<double>& angles = found->angles;
    const std::size_t n = pts.size();
    std::size_t first = 0, count = n;
    const Arc* known = nullptr;
    for (const Arc& a : found->arcs) {
        if (a.start == start && a.end == end) known = &a;
    }
    if (known != nullptr) {
        first = known->first;
        count = known->count;
    } else if (!(std::isnan(start) && std::isnan(end))) {
        // A missing end is the full turn from the other, as BASIC defaults.
        double s = std::isnan(start) ? 0.0 : start;
        double e = std::isnan(end) ? TWO_PI : end;
        double sn = normalised(s), en = normalised(e);
        double sweep = en - sn;
        if (sweep < 0) sweep += TWO_PI;
        bool full_turn = sweep == 0 && s != e;
        if (!full_turn) {
            first = nearest_index(angles, sn);
            std::size_t last = nearest_index(angles, en);
            std::size_t steps = (last + n - first) % n;
            // Ends that round to neighbouring pixels must not turn a short
            // arc into nearly a whole ring, nor a long one into a dot.
            if (sweep < PI && steps > n / 2) steps = 0;
            if (sweep > PI && steps == 0) steps = n - 1;
            count = steps + 1;
        }
        if (found->arcs.size() >= 16) found->arcs.erase(found->arcs.begin());
        found->arcs.push_back({start, end, first, count});
    }
    // Round the ring from `first`, wrapping by hand: a division for every
    // pixel cost more than the plotting. The hearts and bowls of the status
    // panel come here in every pass of the care loop, so the pixels are set
    // straight, with the count in a register.
    const std::uint8_t colour = pc::raster::colour_byte(c);
    std::int64_t plotted = 0;
    for (std::size_t k = 0, i = first; k < count; ++k) {
        const std::int64_t x = cx + pts[i].x, y = cy - pts[i].y;
        if (pc::raster::on_screen(x, y)) {
            d.set(static_cast<std::size_t>(y * pc::Screen::W + x), colour);
            ++plotted;
        }
        if (++i == n) i = 0;
    }
    d.finish(plotted);
}
