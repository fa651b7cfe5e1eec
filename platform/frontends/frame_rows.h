// Which rows of the picture changed since the one a frontend shows: an idle
// pet changes the panel clock and now and then its beak, so a frontend
// converts and sends on only those rows.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/devices/screen.h"

namespace pc {

struct RowSpan {
    int first = 0;
    int last = -1;  // below first: no row changed
    bool empty() const { return last < first; }
};

// Whether row `y` is alike in both, eight bytes at a time (the browser's
// memcmp goes byte by byte, and this runs at every frame).
inline bool same_row(const std::uint8_t* frame, const std::uint8_t* shown, int y) {
    static_assert(Screen::W % 8 == 0);
    const std::uint8_t* a = frame + y * Screen::W;
    const std::uint8_t* b = shown + y * Screen::W;
    for (int x = 0; x < Screen::W; x += 8) {
        std::uint64_t p;
        std::uint64_t q;
        std::memcpy(&p, a + x, sizeof p);
        std::memcpy(&q, b + x, sizeof q);
        if (p != q) return false;
    }
    return true;
}

// The first and the last row in which `frame` differs from `shown`.
inline RowSpan changed_rows(const std::uint8_t* frame, const std::uint8_t* shown) {
    RowSpan span;
    while (span.first < Screen::H && same_row(frame, shown, span.first)) ++span.first;
    if (span.first == Screen::H) return span;
    span.last = Screen::H - 1;
    while (span.last > span.first && same_row(frame, shown, span.last)) --span.last;
    return span;
}

}  // namespace pc
