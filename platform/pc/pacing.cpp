// The ways the game lets time pass: counting loops, the vertical retrace and
// waiting for a key.
#include <algorithm>
#include <cmath>

#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"

void busy_wait(double rounds) {
    if (!(rounds >= 1.0)) return;
    double whole = std::floor(rounds);
    if (whole > 1e12) whole = 1e12;  // the counter of a single stalls long before this
    pc::machine().charge_ns(static_cast<std::int64_t>(whole) * pc::BUSY_ROUND_NS);
}

void wait_retrace() {
    pc::drawing::looked_outside();
    pc::machine().wait_retrace();
}

void wait_seconds(double n) {
    pc::drawing::looked_outside();
    pc::Machine& m = pc::machine();
    std::int64_t end_ns = m.now_ns() + static_cast<std::int64_t>(std::max(0.0, n) * 1e9);
    while (m.keyboard.empty() && (n <= 0 || m.now_ns() < end_ns)) {
        std::int64_t next = m.frame_start_ns(m.frame_index_at(m.now_ns()) + 1);
        if (n > 0 && next > end_ns) next = end_ns;
        m.charge_ns(std::max<std::int64_t>(next - m.now_ns(), 1000));
    }
}
