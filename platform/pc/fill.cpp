// PAINT: a span fill with its own stack, so a whole-screen fill neither
// recurses nor revisits pixels.
#include <array>
#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"
#include "platform/pc/raster.h"

namespace {

constexpr int W = pc::Screen::W;
constexpr int H = pc::Screen::H;

struct Seed {
    int x, y;
};

// Whether the eight map bytes at p all hold v (0 or 1).
bool all_of(const std::uint8_t* p, std::uint8_t v) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w == 0x0101010101010101ULL * v;
}

// map[i] = 1 where px[i] is the border colour, else 0, for n pixels (a
// multiple of 8); eight pixels a step.
void mark_border(const std::uint8_t* px, std::uint8_t edge, std::uint8_t* map, int n) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, low7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t pattern = ones * edge;
    for (int i = 0; i < n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, px + i, sizeof w);
        std::uint64_t x = w ^ pattern;                    // zero bytes are border pixels
        std::uint64_t nonzero = ((x & low7) + low7) | x;  // high bit set where x != 0
        std::uint64_t hit = (~nonzero >> 7) & ones;
        std::memcpy(map + i, &hit, sizeof hit);
    }
}

// Where the fill may not go: the border, and where it has been. Pixels
// already of the fill colour are still passed through, so the fill cannot
// tell this from the screen alone. The map is worked out from the screen a
// block of 64 pixels at a time, when the fill first looks there and so
// before it paints there: the small fills of the status panel, in every
// pass of the care loop, then look at a few blocks, not the whole screen.
class BorderMap {
  public:
    BorderMap(const std::uint8_t* px, std::uint8_t edge, std::array<std::uint8_t, W * H>& map)
        : px_(px), edge_(edge), map_(map) {}

    // Row y of the map, its pixels from..to (inclusive) worked out.
    std::uint8_t* row(int y, int from, int to) {
        for (int b = from / BLOCK; b <= to / BLOCK; ++b) {
            const auto block = static_cast<std::size_t>(y * BLOCKS + b);
            const std::uint64_t bit = std::uint64_t{1} << (block % 64);
            if ((marked_[block / 64] & bit) == 0) {
                const int at = y * W + b * BLOCK;
                mark_border(px_ + at, edge_, map_.data() + at, BLOCK);
                marked_[block / 64] |= bit;
            }
        }
        return map_.data() + y * W;
    }
    bool open_at(int x, int y) { return !row(y, x, x)[x]; }
    // The eight pixels from x on are all open.
    bool open_8(int x, int y) { return all_of(row(y, x, x + 7) + x, 0); }

  private:
    static constexpr int BLOCK = 64, BLOCKS = W / BLOCK;
    static_assert(W % BLOCK == 0);
    const std::uint8_t* px_;
    std::uint8_t edge_;
    std::array<std::uint8_t, W * H>& map_;
    // One bit a block, so that a new fill starts with little to clear.
    std::array<std::uint64_t, (H * BLOCKS + 63) / 64> marked_{};
};

// One seed for each open run of the row between l and r; eight bytes at a
// time where nothing changes.
void push_runs(const std::uint8_t* row, int l, int r, int y, std::vector<Seed>& stack) {
    bool in_run = false;
    int i = l;
    while (i <= r) {
        if (i + 8 <= r + 1) {
            if (all_of(row + i, 1)) {
                in_run = false;
                i += 8;
                continue;
            }
            if (in_run && all_of(row + i, 0)) {
                i += 8;
                continue;
            }
        }
        bool open = !row[i];
        if (open && !in_run) stack.push_back({i, y});
        in_run = open;
        ++i;
    }
}

// Kept from fill to fill. Outside the function, so that the status panel's
// fills in every pass of the care loop do not each ask whether it is made.
std::vector<Seed> stack;

}  // namespace

void flood_fill(double x, double y, int fill, int border) {
    // Which pixels a fill reaches depends on the whole picture, which the
    // picture's version names.
    const pc::drawing::Call call = pc::drawing::call(
        pc::drawing::Kind::FILL, {x, y, static_cast<double>(fill), static_cast<double>(border)});
    pc::drawing::Drawing d(call);
    if (d.done_before()) return;
    std::int64_t sx = pc::raster::to_pixel(x), sy = pc::raster::to_pixel(y);
    const std::uint8_t* px = pc::machine().screen.pixels();
    const std::uint8_t edge = pc::raster::colour_byte(border);
    const std::uint8_t paint = pc::raster::colour_byte(fill);
    if (!pc::raster::on_screen(sx, sy) || px[sy * W + sx] == edge) {
        d.finish(0);
        return;
    }
    static std::array<std::uint8_t, W * H> storage;
    BorderMap map(px, edge, storage);
    stack.clear();
    stack.push_back({static_cast<int>(sx), static_cast<int>(sy)});
    std::int64_t filled = 0;

    while (!stack.empty()) {
        Seed s = stack.back();
        stack.pop_back();
        if (!map.open_at(s.x, s.y)) continue;
        int l = s.x, r = s.x;
        while (l >= 8 && map.open_8(l - 8, s.y)) l -= 8;
        while (l > 0 && map.open_at(l - 1, s.y)) --l;
        while (r + 8 < W && map.open_8(r + 1, s.y)) r += 8;
        while (r < W - 1 && map.open_at(r + 1, s.y)) ++r;
        d.span(static_cast<std::size_t>(s.y * W + l), static_cast<std::size_t>(r - l + 1), paint);
        std::memset(map.row(s.y, l, r) + l, 1, static_cast<std::size_t>(r - l + 1));
        filled += r - l + 1;
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny >= 0 && ny < H) push_runs(map.row(ny, l, r), l, r, ny, stack);
        }
    }
    d.finish(filled);
}
