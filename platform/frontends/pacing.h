// Machine time paced by the wall clock, for every frontend that shows the
// game as it runs (the window, the terminal): the game runs at the speed of
// the PC it was written for, and the calendar the pet reads is the wall's.
//
// A pet mostly sits still: the care loop polls the keyboard and nothing on
// the screen moves but the panel clock. Kept in step frame by frame, that
// would wake the computer 70 times a second for nothing. While the picture
// stands and nothing sounds, the wall may run ahead of machine time by up to
// IDLE_STEP, the frontend sleeping that long at once (woken at once by a
// key), and machine time then catches up in one go. A key that came during
// such a sleep waits for the machine time that matches the moment it came.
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
    // Further behind than this (beyond an idle step) and the machine gives up
    // catching up (the computer was suspended, a window drag or the terminal
    // stalled us) rather than racing.
    static constexpr auto MAX_LAG = std::chrono::milliseconds(250);
    // Ahead by more than this only happens when the clock was moved from
    // outside; waiting it out would freeze the screen.
    static constexpr auto MAX_LEAD = std::chrono::milliseconds(500);
    // The longest sleep while nothing moves, and how long after the last
    // thing that moved, sounded or was typed before such sleeps begin: a
    // pause the game keeps between two pictures (a message's reading pause,
    // a game waiting for the player's reaction) shorter than this keeps its
    // exact length.
    static constexpr auto IDLE_STEP = std::chrono::milliseconds(500);
    static constexpr auto SETTLE = std::chrono::milliseconds(1000);

    // Machine time `machine_us` is now on the wall, and the calendar starts
    // from the wall's.
    explicit Pace(std::int64_t machine_us, const WallClock& clock = system_wall_clock());

    // When machine time `machine_us` is due on the wall clock; the frontend
    // waits until then. After a stall or a clock moved from outside it is
    // due at once and the pace starts anew from there.
    Steady::time_point due(std::int64_t machine_us);

    // How a frame boundary finds the frontend.
    struct Moment {
        bool changed = false;   // the picture differs from the one shown
        bool sounding = false;  // a note is queued or playing
        bool busy = false;      // something else is pending (a notice, half a key)
    };
    // Until when the frontend may wait at machine time `machine_us` (waking
    // at once for input). While nothing moves and nothing has for SETTLE,
    // that is up to IDLE_STEP beyond due() and never past the next second of
    // the calendar, or not at all while machine time catches up, or runs on
    // ahead early in a second to find the panel clock turning; otherwise it
    // is due(). A picture that changed while catching up is due at once,
    // and what follows keeps its pace from there.
    Steady::time_point wait_until(std::int64_t machine_us, Moment moment);

    // The player typed something: the sleeps wait for SETTLE again.
    void input() { last_activity_ = clock_.now(); }
    // The machine time at which a key typed now lands, the machine being at
    // `machine_us`: now, unless machine time is catching up after an idle
    // sleep; then the moment of machine time that matches the wall's.
    std::int64_t landing_us(std::int64_t machine_us) const;

    // When machine time `machine_us` is shown on the wall, in the steady
    // clock's nanoseconds (for placing a note by the sound card's clock).
    std::int64_t wall_ns_at(std::int64_t machine_us) const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   target(machine_us).time_since_epoch())
            .count();
    }

    // Seconds since the epoch at machine time 0. After a stall it steps
    // forward to the wall clock again; it never steps back, which the pet's
    // timers would not expect. (A recording keeps the start it wrote down
    // and never jumps.)
    double start_epoch_seconds() const { return start_epoch_; }

    const WallClock& clock() const { return clock_; }

  private:
    Steady::time_point target(std::int64_t machine_us) const;
    Steady::duration lag_allowed() const { return slack_ ? MAX_LAG + IDLE_STEP : Steady::duration(MAX_LAG); }
    // The machine time at which the calendar's next second begins: the
    // panel clock turns then, so a sleep ends there and the clock is shown
    // on time.
    std::int64_t next_second_us(std::int64_t machine_us) const;
    std::int64_t second_of(std::int64_t machine_us) const;
    // Whether the panel clock may still turn for the second that machine
    // time `machine_us` lies in.
    bool clock_may_turn(std::int64_t machine_us) const;

    const WallClock& clock_;
    Steady::time_point wall_base_;
    std::int64_t machine_base_us_;
    // How far behind the wall the pictures are shown since a change turned
    // up while catching up; given back once nothing moves.
    Steady::duration held_{0};
    // The wall ran ahead in an idle sleep and machine time has not caught up.
    bool slack_ = false;
    Steady::time_point last_activity_;
    std::int64_t clock_turned_in_ = -1;  // the last second the clock was seen turning
    double start_epoch_;
};

}  // namespace pc
