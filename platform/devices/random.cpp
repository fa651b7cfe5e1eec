// The random source: a 24-bit linear congruential generator, as the BASIC
// of the time had, reseeded from the clock.
#include <cstdint>
#include <cstring>

#include "platform/pc.h"

namespace {
std::uint32_t g_seed = 0x50000;
}

float random_unit() {
    g_seed = (g_seed * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(g_seed) / 16777216.0f;
}

void seed_random(double v) {
    // Mix the bits of the single so that seeds a tick apart give far-apart sequences.
    auto f = static_cast<float>(v);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    g_seed = ((bits ^ (bits >> 8) ^ (bits >> 16) ^ (bits >> 24)) * 2654435761u >> 8) & 0xFFFFFFu;
}
