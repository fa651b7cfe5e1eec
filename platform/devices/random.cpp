#include "platform/devices/random.h"

#include <cstring>

namespace pc {

float RandomSource::next_unit() {
    seed_ = (seed_ * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(seed_) / 16777216.0f;
}

void RandomSource::seed(double v) {
    // Mix the bits of the single so that seeds a tick apart give far-apart sequences.
    auto f = static_cast<float>(v);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    seed_ = ((bits ^ (bits >> 8) ^ (bits >> 16) ^ (bits >> 24)) * 2654435761u >> 8) & 0xFFFFFFu;
}

}  // namespace pc
