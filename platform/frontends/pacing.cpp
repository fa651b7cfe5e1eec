#include "platform/frontends/pacing.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace pc {

namespace {

// How far into a second of the calendar the panel clock may turn: the care
// loop redraws it once a pass.
constexpr std::int64_t CLOCK_TURNS_WITHIN_US = 250'000;

class SystemWallClock : public WallClock {
  public:
    Steady::time_point now() const override { return Steady::now(); }
    double epoch_seconds() const override {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    void sleep_until(Steady::time_point t) const override { std::this_thread::sleep_until(t); }
};

double epoch_at_machine_zero(const WallClock& clock, std::int64_t machine_us) {
    return clock.epoch_seconds() - static_cast<double>(machine_us) / 1e6;
}

}  // namespace

const WallClock& system_wall_clock() {
    static const SystemWallClock clock;
    return clock;
}

Pace::Pace(std::int64_t machine_us, const WallClock& clock)
    : clock_(clock),
      wall_base_(clock.now()),
      machine_base_us_(machine_us),
      last_activity_(wall_base_),
      start_epoch_(epoch_at_machine_zero(clock, machine_us)) {}

Pace::Steady::time_point Pace::target(std::int64_t machine_us) const {
    return wall_base_ + std::chrono::microseconds(machine_us - machine_base_us_) + held_;
}

Pace::Steady::time_point Pace::due(std::int64_t machine_us) {
    auto target_at = target(machine_us);
    auto now = clock_.now();
    if (now <= target_at) slack_ = false;
    if (now - target_at <= lag_allowed() && target_at - now <= MAX_LEAD) return target_at;
    if (now > target_at) start_epoch_ = epoch_at_machine_zero(clock_, machine_us);
    wall_base_ = now;
    machine_base_us_ = machine_us;
    held_ = Steady::duration(0);
    slack_ = false;
    return now;
}

std::int64_t Pace::next_second_us(std::int64_t machine_us) const {
    double second = std::floor(start_epoch_ + static_cast<double>(machine_us) / 1e6) + 1;
    return static_cast<std::int64_t>(std::ceil((second - start_epoch_) * 1e6));
}

std::int64_t Pace::second_of(std::int64_t machine_us) const {
    return static_cast<std::int64_t>(std::floor(start_epoch_ + static_cast<double>(machine_us) / 1e6));
}

bool Pace::clock_may_turn(std::int64_t machine_us) const {
    double at = start_epoch_ + static_cast<double>(machine_us) / 1e6;
    return (at - std::floor(at)) * 1e6 < static_cast<double>(CLOCK_TURNS_WITHIN_US) &&
           second_of(machine_us) != clock_turned_in_;
}

Pace::Steady::time_point Pace::wait_until(std::int64_t machine_us, Moment moment) {
    auto now = clock_.now();
    // The panel clock turning with the calendar's second is no sign of life:
    // it is looked for and shown on time.
    bool clock_turns = moment.changed && clock_may_turn(machine_us);
    if (clock_turns) clock_turned_in_ = second_of(machine_us);
    if (moment.sounding || moment.busy || (moment.changed && !clock_turns)) last_activity_ = now;
    auto due_at = due(machine_us);
    if (moment.changed || moment.sounding || moment.busy) {
        // A key waiting for its moment is caught up with; a picture or a
        // note that turned up on the way is shown, or sounds, at once.
        if (now > due_at && slack_ && !moment.busy) {
            held_ += now - due_at;
            return now;
        }
        return due_at;
    }
    if (now - last_activity_ < SETTLE) return due_at;
    if (held_ != Steady::duration(0)) {
        held_ = Steady::duration(0);
        due_at = due(machine_us);
    }
    if (due_at <= now) return now;
    // Early in a second, machine time runs on ahead of the wall to find the
    // moment the clock turns, which is then shown when it is due.
    if (clock_may_turn(machine_us)) {
        return due_at - now < std::chrono::microseconds(CLOCK_TURNS_WITHIN_US) ? now : due_at;
    }
    slack_ = true;
    return std::min(due_at + IDLE_STEP, target(next_second_us(machine_us)));
}

std::int64_t Pace::landing_us(std::int64_t machine_us) const {
    if (!slack_) return machine_us;
    auto lag = clock_.now() - target(machine_us);
    if (lag <= Steady::duration(0) || lag > lag_allowed()) return machine_us;
    return machine_us + std::chrono::duration_cast<std::chrono::microseconds>(lag).count();
}

}  // namespace pc
