// The random source: a 24-bit linear congruential generator, as the BASIC
// of the time had, reseeded from the clock.
#pragma once

#include <cstdint>

namespace pc {

class RandomSource {
  public:
    // The next value, 0 <= v < 1.
    float next_unit();
    void seed(double v);
    // The seed BASIC starts with.
    void reset() { seed_ = FIRST_SEED; }

  private:
    static constexpr std::uint32_t FIRST_SEED = 0x50000;
    std::uint32_t seed_ = FIRST_SEED;
};

}  // namespace pc
