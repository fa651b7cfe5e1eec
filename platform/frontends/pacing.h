// Machine time paced by the wall clock, for every frontend that shows the
// game as it runs (the window, the terminal): the game runs at the speed of
// the PC it was written for, and the calendar the pet reads is the wall's.
//
// A pet mostly sits still: the care loop polls the keyboard and nothing on
// the screen moves but the panel clock. Kept in step frame by frame, that
// would wake the computer 70 times a second for nothing. While the picture
// stands and nothing sounds, machine time runs on ahead of the wall by up
// to IDLE_STEP, and the frontend then sleeps until the wall has caught up
// (woken at once by a key). A picture that changes on the way is shown when
// it is due, so everything keeps its exact length on the wall.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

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
    // Ahead by more than this (beyond an idle step) only happens when the
    // clock was moved from outside; waiting it out would freeze the screen.
    static constexpr auto MAX_LEAD = std::chrono::milliseconds(500);
    // How far machine time may run on ahead while nothing moves (the
    // longest sleep then), and how long after the last thing that moved
    // (but the panel clock), sounded or was typed it may begin to: a key
    // typed in that second lands at its moment of machine time, as the
    // game's reaction games want.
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
    // at once for input): due(), or not at all while nothing moves, nothing
    // has for SETTLE and machine time is less than IDLE_STEP ahead.
    Steady::time_point wait_until(std::int64_t machine_us, Moment moment);

    // Whether a picture found changed at this moment may be held for a
    // frame (see HeldFrame): nothing sounds, so no note waits for it.
    bool may_hold(Moment moment) const;

    // The player typed something with the machine at `machine_us`: the key
    // lands now, and when machine time had run ahead, what it brings about
    // is shown at once.
    void key_typed(std::int64_t machine_us);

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
    // Whether a change at machine time `machine_us` may be the panel clock
    // turning with the calendar's second.
    bool clock_may_turn(std::int64_t machine_us) const;

    const WallClock& clock_;
    Steady::time_point wall_base_;
    std::int64_t machine_base_us_;
    // How much earlier than machine time says the pictures are shown since a
    // key came while machine time ran ahead; given back once nothing moves.
    Steady::duration held_{0};
    bool running_ahead_ = false;  // while the picture stands
    Steady::time_point last_activity_;
    double start_epoch_;
};

// The speaker's silence in machine time, as a frontend's sound output keeps
// it: a note may still be sounding a little beyond its end (its samples are
// on their way out), and after a long silence the output is let go, since it
// would wake the computer for nothing; the next note takes it up again.
class Silence {
  public:
    static constexpr std::int64_t REST_AFTER_US = 2'000'000;
    // A note sounds until machine time `end_us`.
    void note(std::int64_t end_us) { last_end_us_ = std::max(last_end_us_, end_us); }
    bool sounding(std::int64_t now_us) const {
        return last_end_us_ != INT64_MIN && now_us < last_end_us_ + TAIL_US;
    }
    // Whether nothing has sounded for REST_AFTER_US by machine time `now_us`;
    // the silence before the first note counts from the first look.
    bool long_by(std::int64_t now_us) {
        if (first_look_us_ == INT64_MIN) first_look_us_ = now_us;
        const std::int64_t since = last_end_us_ != INT64_MIN ? last_end_us_ : first_look_us_;
        return now_us - since >= REST_AFTER_US;
    }

  private:
    static constexpr std::int64_t TAIL_US = 100'000;
    std::int64_t last_end_us_ = INT64_MIN;
    std::int64_t first_look_us_ = INT64_MIN;
};

// A picture found changed while all else stands still, held for one frame
// before it is shown. Each pass of the care loop draws the panel's bowls and
// hearts anew over themselves, and a frame boundary that falls inside that
// drawing catches a half-drawn bowl that is gone again by the next frame.
// Shown, it would flicker for a whole frame where the old screen flickered
// for a moment too short to see, and wake the computer twice for it. A
// picture still there a frame later is shown at its own moment of machine
// time, so nothing that stands is shown late; so is one that moves on, as
// everything that moves does.
class HeldFrame {
  public:
    explicit HeldFrame(std::size_t bytes) : frame_(bytes) {}
    bool held() const { return held_; }
    // `version` names the picture (see Screen::version).
    void hold(const std::uint8_t* frame, std::uint64_t version, std::int64_t machine_us);
    void drop() { held_ = false; }
    // Whether all that the held picture changed from `shown` is back as
    // shown in `now`, whatever else changed meanwhile: then it stood for
    // less than a frame.
    bool went_back(const std::uint8_t* shown, const std::uint8_t* now) const;
    const std::uint8_t* frame() const { return frame_.data(); }
    std::uint64_t version() const { return version_; }
    std::size_t bytes() const { return frame_.size(); }
    // The machine time the picture was found at.
    std::int64_t machine_us() const { return machine_us_; }

  private:
    std::vector<std::uint8_t> frame_;
    std::uint64_t version_ = 0;
    std::int64_t machine_us_ = 0;
    bool held_ = false;
};

// What a frontend that shows the game as it runs gives its frame boundaries.
class FrameScreen {
  public:
    virtual ~FrameScreen() = default;
    // The picture on the screen, and whether the screen is to be drawn anew
    // whatever it holds (nothing is shown yet, or the window was uncovered).
    virtual const std::uint8_t* shown() const = 0;
    virtual bool redraw() const = 0;
    // The version (see Screen::version) of the picture on the screen, 0 for
    // none: the screen keeps it from show() and shown_is().
    virtual std::uint64_t shown_version() const = 0;
    // The picture on the screen was found to be that of `version`.
    virtual void shown_is(std::uint64_t version) = 0;
    // Puts `frame`, of `version`, on the screen now.
    virtual void show(const std::uint8_t* frame, std::uint64_t version) = 0;
    // Waits until `until`, when machine time `machine_us` is due; input
    // ends the wait early.
    virtual void wait_for(Pace::Steady::time_point until, std::int64_t machine_us) = 0;
    // Whether a note is queued or playing at machine time `machine_us`, and
    // whether something else is pending (a notice, half a key).
    virtual bool sounding(std::int64_t machine_us) const = 0;
    virtual bool busy() const = 0;
};

// A frame boundary at machine time `machine_us`, with `frame` the picture
// then and `version` its name, as every frontend keeps it: a frame held a frame ago (see
// HeldFrame) is shown at its own moment if it stood, then this one is
// waited for. False when `frame` is held itself, to be looked at again a
// frame later, and is not to be shown now.
bool keep_frame_pace(Pace& pace, HeldFrame& held, FrameScreen& screen, const std::uint8_t* frame,
                     std::uint64_t version, std::int64_t machine_us);

}  // namespace pc
