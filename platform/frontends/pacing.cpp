#include "platform/frontends/pacing.h"

#include <thread>

namespace pc {

namespace {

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
      start_epoch_(epoch_at_machine_zero(clock, machine_us)) {}

Pace::Steady::time_point Pace::due(std::int64_t machine_us) {
    auto target = wall_base_ + std::chrono::microseconds(machine_us - machine_base_us_);
    auto now = clock_.now();
    if (now - target <= MAX_LAG && target - now <= MAX_LEAD) return target;
    if (now > target) start_epoch_ = epoch_at_machine_zero(clock_, machine_us);
    wall_base_ = now;
    machine_base_us_ = machine_us;
    return now;
}

}  // namespace pc
