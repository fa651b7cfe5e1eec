#include "platform/frontends/sdl/sdl_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pc::sdl {

namespace {

constexpr int FRAME_W = 320;
constexpr int FRAME_H = 200;

std::uint32_t blend(std::uint32_t a, std::uint32_t b, unsigned w) {
    if (w == 0 || a == b) return a;
    unsigned v = 256 - w;
    std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    std::uint32_t ag = ((((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w)) & 0xFF00FF00u;
    return rb | ag;
}

// Where a linear filter reading a picture of `source * factor` texels
// lands for each of `out` pixels, in terms of the source.
void taps(int source, int factor, int out, std::vector<int>& a, std::vector<int>& b,
          std::vector<unsigned>& w) {
    const int texels = source * factor;
    a.resize(out);
    b.resize(out);
    w.resize(out);
    for (int i = 0; i < out; ++i) {
        double u = (i + 0.5) * texels / out - 0.5;
        double base = std::floor(u);
        int t0 = std::clamp(static_cast<int>(base), 0, texels - 1);
        int t1 = std::clamp(static_cast<int>(base) + 1, 0, texels - 1);
        a[i] = t0 / factor;
        b[i] = t1 / factor;
        w[i] = a[i] == b[i] ? 0u : static_cast<unsigned>(std::lround((u - base) * 256));
    }
}

}  // namespace

void SharpScaler::prepare(const FrameLayout& l) {
    if (ready_ && l == prepared_) return;
    std::vector<int> a, b;
    std::vector<unsigned> w;
    taps(FRAME_W, l.scale_x, l.dest.w, a, b, w);
    cols_.resize(l.dest.w);
    for (int i = 0; i < l.dest.w; ++i) cols_[i] = Tap{a[i], b[i], w[i]};
    taps(FRAME_H, l.scale_y, l.dest.h, a, b, w);
    rows_.resize(l.dest.h);
    for (int i = 0; i < l.dest.h; ++i) rows_[i] = Tap{a[i], b[i], w[i]};
    wide_rows_.resize(static_cast<std::size_t>(FRAME_H) * l.dest.w);
    prepared_ = l;
    ready_ = true;
}

SharpScaler::Span SharpScaler::draw(const std::uint32_t* frame, const FrameLayout& l,
                                    std::uint32_t* dest, int pitch, int first_row, int last_row) {
    prepare(l);
    first_row = std::clamp(first_row, 0, FRAME_H - 1);
    last_row = std::clamp(last_row, first_row, FRAME_H - 1);
    const int w = l.dest.w;
    for (int y = first_row; y <= last_row; ++y) {
        const std::uint32_t* src = frame + y * FRAME_W;
        std::uint32_t* row = &wide_rows_[static_cast<std::size_t>(y) * w];
        for (int x = 0; x < w; ++x) row[x] = blend(src[cols_[x].a], src[cols_[x].b], cols_[x].w);
    }
    Span span{l.dest.h, 0};
    for (int y = 0; y < l.dest.h; ++y) {
        const Tap& t = rows_[y];
        bool touched = (t.a >= first_row && t.a <= last_row) ||
                       (t.w != 0 && t.b >= first_row && t.b <= last_row);
        if (!touched) continue;
        span.first = std::min(span.first, y);
        span.last = y + 1;
        std::uint32_t* out = dest + static_cast<std::size_t>(l.dest.y + y) * pitch + l.dest.x;
        const std::uint32_t* ra = &wide_rows_[static_cast<std::size_t>(t.a) * w];
        if (t.w == 0) {
            std::memcpy(out, ra, static_cast<std::size_t>(w) * 4);
            continue;
        }
        const std::uint32_t* rb = &wide_rows_[static_cast<std::size_t>(t.b) * w];
        for (int x = 0; x < w; ++x) out[x] = blend(ra[x], rb[x], t.w);
    }
    if (span.last == 0) span.first = 0;
    return span;
}

}  // namespace pc::sdl
