#include "platform/frontends/terminal/terminal_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/devices/palette.h"
#include "platform/devices/screen.h"

namespace pc {

namespace {

// A picture wider than the frame would only repeat pixels.
constexpr int MAX_COLS = Screen::W;
constexpr int MAX_ROWS = Screen::W * 3 / 8;  // 4:3 of 320 wide, in two-pixel rows

// How far apart two colours look, 0 to 1.
double contrast(std::uint8_t a, std::uint8_t b) {
    const Rgb& p = palette_rgb()[a];
    const Rgb& q = palette_rgb()[b];
    double dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b;
    return std::sqrt(dr * dr + dg * dg + db * db) / (255.0 * std::sqrt(3.0));
}

}  // namespace

PictureLayout layout_picture(int term_cols, int term_rows) {
    PictureLayout l;
    l.term_cols = std::max(term_cols, 0);
    l.term_rows = std::max(term_rows, 0);
    int cols = std::min(l.term_cols, MAX_COLS);
    int rows = std::min(l.term_rows, MAX_ROWS);
    // 4:3 with square half cells: cols = rows * 2 * 4 / 3, rounded.
    if (cols * 3 > rows * 8) {
        cols = (rows * 16 + 3) / 6;
    } else {
        rows = (cols * 3 + 4) / 8;
    }
    if (cols <= 0 || rows <= 0) cols = rows = 0;
    l.cols = cols;
    l.rows = rows;
    l.left = (l.term_cols - cols) / 2;
    l.top = (l.term_rows - rows) / 2;
    if (cols == 0) return l;
    l.x_edge.resize(cols + 1);
    for (int i = 0; i <= cols; ++i) l.x_edge[i] = i * Screen::W / cols;
    l.y_edge.resize(rows * 2 + 1);
    for (int j = 0; j <= rows * 2; ++j) l.y_edge[j] = j * Screen::H / (rows * 2);
    return l;
}

namespace {

// Counts of the colours in a box. Counts are cleared only where they were
// touched: boxes are small and there are thousands of them in a frame.
class Histogram {
  public:
    explicit Histogram(std::array<int, 256>& count) : count_(count) {}
    ~Histogram() {
        for (int i = 0; i < n_seen_; ++i) count_[seen_[i]] = 0;
    }
    void add(const std::uint8_t* frame, Box b) {
        for (int y = b.y0; y < b.y1; ++y) {
            const std::uint8_t* row = frame + y * Screen::W;
            for (int x = b.x0; x < b.x1; ++x) {
                if (count_[row[x]]++ == 0) seen_[n_seen_++] = row[x];
            }
        }
    }
    int colours() const { return n_seen_; }
    std::uint8_t colour(int i) const { return seen_[i]; }
    int count(std::uint8_t c) const { return count_[c]; }
    std::uint8_t commonest() const {
        std::uint8_t best = n_seen_ > 0 ? seen_[0] : 0;
        for (int i = 1; i < n_seen_; ++i) {
            if (count_[seen_[i]] > count_[best]) best = seen_[i];
        }
        return best;
    }

  private:
    std::array<int, 256>& count_;
    std::array<std::uint8_t, 256> seen_;  // only the first n_seen_ are meaningful
    int n_seen_ = 0;
};

}  // namespace

std::uint8_t pick_colour(const std::uint8_t* frame, Box box, Box around) {
    static thread_local std::array<int, 256> around_count{}, box_count{};
    Histogram h(box_count);
    h.add(frame, box);
    // Most of a picture is plain areas: nothing to weigh.
    if (h.colours() == 1) return h.colour(0);
    if (h.colours() == 0) return 0;
    std::uint8_t ground;
    {
        Histogram g(around_count);
        g.add(frame, around);
        ground = g.commonest();
    }
    std::uint8_t best = h.commonest();
    double best_score = 0;
    for (int i = 0; i < h.colours(); ++i) {
        std::uint8_t c = h.colour(i);
        // A colour standing out from the ground with a sixth of the box
        // still wins: a one-pixel diagonal through a box of 5x4 pixels.
        double score = h.count(c) * (1.0 + 5.0 * contrast(c, ground));
        if (score > best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

void resample_rows(const std::uint8_t* frame, const PictureLayout& l, int y_first, int y_last,
                   std::vector<Cell>& cells) {
    cells.resize(static_cast<std::size_t>(l.cols) * l.rows);
    int half_rows = l.rows * 2;
    // Taller pictures than the frame repeat rows: give each at least one.
    auto y0_of = [&](int j) {
        return std::min(l.y_edge[std::clamp(j, 0, half_rows)], Screen::H - 1);
    };
    auto y1_of = [&](int j) {
        j = std::clamp(j, 0, half_rows - 1);
        return std::max(l.y_edge[j + 1], y0_of(j) + 1);
    };
    for (int j = 0; j < half_rows; ++j) {
        // A changed row also changes the ground of its neighbours.
        if (y1_of(j + 1) <= y_first || y0_of(j - 1) > y_last) continue;
        for (int c = 0; c < l.cols; ++c) {
            Box box{l.x_edge[c], l.x_edge[c + 1], y0_of(j), y1_of(j)};
            Box around{l.x_edge[std::max(c - 1, 0)], l.x_edge[std::min(c + 2, l.cols)],
                       y0_of(j - 1), y1_of(j + 1)};
            Cell& cell = cells[static_cast<std::size_t>(j / 2) * l.cols + c];
            (j % 2 == 0 ? cell.upper : cell.lower) = pick_colour(frame, box, around);
        }
    }
}

std::vector<Cell> sample_picture(const std::uint8_t* frame, const PictureLayout& l) {
    std::vector<Cell> cells;
    resample_rows(frame, l, 0, Screen::H - 1, cells);
    return cells;
}

}  // namespace pc
