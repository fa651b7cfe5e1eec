// Machine time paced by the wall clock, for every frontend that shows the
// game as it runs (the window, the terminal): the game runs at the speed of
// the PC it was written for, and the calendar the pet reads is the wall's.
#pragma once

#include <chrono>
#include <cstdint>

namespace pc {

// The wall clock a pace is kept against; tests bring one that they move.
class WallClock {
  public:
    using Steady = std::chrono::steady_clock;
    virtual ~WallClock() = default;
    // Monotonic time to pace by.
    virtual Steady::time_point now() const = 0;
    // The calendar: seconds since the epoch.
    virtual double epoch_seconds() const = 0;
    // Lets the wall clock reach `t` (the process sleeps).
    virtual void sleep_until(Steady::time_point t) const = 0;
};

// The computer's own clocks.
const WallClock& system_wall_clock();

// The last notes of a run may still be sounding when the program ends.
inline constexpr int DRAIN_MS = 1500;

class Pace {
  public:
    using Steady = WallClock::Steady;
    // Further behind than this and the machine gives up catching up (the
    // computer was suspended, a window drag or the terminal stalled us)
    // rather than racing.
    static constexpr auto MAX_LAG = std::chrono::milliseconds(250);
    // Ahead by more than this only happens when the clock was moved from
    // outside; waiting it out would freeze the screen.
    static constexpr auto MAX_LEAD = std::chrono::milliseconds(500);

    // Machine time `machine_us` is now on the wall, and the calendar starts
    // from the wall's.
    explicit Pace(std::int64_t machine_us, const WallClock& clock = system_wall_clock());

    // When machine time `machine_us` is due on the wall clock; the frontend
    // waits until then. After a stall or a clock moved from outside it is
    // due at once and the pace starts anew from there.
    Steady::time_point due(std::int64_t machine_us);

    // Seconds since the epoch at machine time 0. After a stall it steps
    // forward to the wall clock again; it never steps back, which the pet's
    // timers would not expect. (A recording keeps the start it wrote down
    // and never jumps.)
    double start_epoch_seconds() const { return start_epoch_; }

    const WallClock& clock() const { return clock_; }

  private:
    const WallClock& clock_;
    Steady::time_point wall_base_;
    std::int64_t machine_base_us_;
    double start_epoch_;
};

}  // namespace pc
