#include "platform/frontends/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace pc {

namespace {

// How far into a second of the calendar the panel clock may turn: the care
// loop redraws it once a pass, a digit at a time, so that a frame may catch
// it half turned and the next one whole.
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
    if (now - target_at <= MAX_LAG && target_at - now <= MAX_LEAD + IDLE_STEP) return target_at;
    if (now > target_at) start_epoch_ = epoch_at_machine_zero(clock_, machine_us);
    wall_base_ = now;
    machine_base_us_ = machine_us;
    held_ = Steady::duration(0);
    return now;
}

bool Pace::clock_may_turn(std::int64_t machine_us) const {
    double at = start_epoch_ + static_cast<double>(machine_us) / 1e6;
    return (at - std::floor(at)) * 1e6 < static_cast<double>(CLOCK_TURNS_WITHIN_US);
}

Pace::Steady::time_point Pace::wait_until(std::int64_t machine_us, Moment moment) {
    auto now = clock_.now();
    // The panel clock turning with the calendar's second is no sign of life.
    bool clock_turns = moment.changed && clock_may_turn(machine_us);
    if (moment.sounding || moment.busy || (moment.changed && !clock_turns)) last_activity_ = now;
    auto due_at = due(machine_us);
    // Whatever moves or sounds is shown, or sounds, when it is due; so is
    // anything in the second after something did.
    running_ahead_ = false;
    if (moment.changed || moment.sounding || moment.busy) return due_at;
    if (now - last_activity_ < SETTLE) return due_at;
    // A key made the pictures come early; that is given back now.
    if (held_ != Steady::duration(0)) {
        held_ = Steady::duration(0);
        due_at = due(machine_us);
    }
    // Machine time runs on ahead of the wall while the picture stands, and
    // the wall is let catch up in one sleep.
    running_ahead_ = true;
    if (due_at - now < IDLE_STEP) return now;
    return due_at;
}

bool Pace::may_hold(Moment moment) const {
    return !moment.sounding;
}

bool keep_frame_pace(Pace& pace, HeldFrame& held, FrameScreen& screen, const std::uint8_t* frame,
                     std::uint64_t version, std::int64_t machine_us) {
    const std::size_t bytes = held.bytes();
    // A pet asleep leaves the picture as it is for a second at a time: its
    // version says so without a look at its pixels.
    auto as_shown = [&] {
        if (version == screen.shown_version()) return true;
        if (std::memcmp(frame, screen.shown(), bytes) != 0) return false;
        screen.shown_is(version);
        return true;
    };
    if (held.held()) {
        // Back as it was shown: it stood for less than a frame.
        const bool back =
            version == screen.shown_version() || held.went_back(screen.shown(), frame);
        if (screen.redraw() || !back) {
            Pace::Moment found;
            found.changed = true;
            screen.wait_for(pace.wait_until(held.machine_us(), found), held.machine_us());
            screen.show(held.frame(), held.version());
        }
        held.drop();
    }
    Pace::Moment moment;
    moment.changed = screen.redraw() || !as_shown();
    moment.sounding = screen.sounding(machine_us);
    moment.busy = screen.busy();
    if (moment.changed && !screen.redraw() && pace.may_hold(moment)) {
        held.hold(frame, version, machine_us);
        return false;
    }
    screen.wait_for(pace.wait_until(machine_us, moment), machine_us);
    return true;
}

void HeldFrame::hold(const std::uint8_t* frame, std::uint64_t version, std::int64_t machine_us) {
    std::copy(frame, frame + frame_.size(), frame_.begin());
    version_ = version;
    machine_us_ = machine_us;
    held_ = true;
}

namespace {

// The high bit of every byte of `x` that is not 0.
std::uint64_t nonzero_bytes(std::uint64_t x) {
    constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
    return (((x & LOW7) + LOW7) | x) & ~LOW7;
}

}  // namespace

bool HeldFrame::went_back(const std::uint8_t* shown, const std::uint8_t* now) const {
    // Eight pixels at a time: this runs at a frame boundary that caught a
    // bowl half drawn.
    std::size_t i = 0;
    for (; i + 8 <= frame_.size(); i += 8) {
        std::uint64_t held, was, is;
        std::memcpy(&held, frame_.data() + i, sizeof held);
        std::memcpy(&was, shown + i, sizeof was);
        std::memcpy(&is, now + i, sizeof is);
        if ((nonzero_bytes(held ^ was) & nonzero_bytes(is ^ was)) != 0) return false;
    }
    for (; i < frame_.size(); ++i) {
        if (frame_[i] != shown[i] && now[i] != shown[i]) return false;
    }
    return true;
}

void Pace::key_typed(std::int64_t machine_us) {
    auto now = clock_.now();
    last_activity_ = now;
    // Typed while machine time ran ahead: what the key brings about is shown
    // at once.
    auto target_at = target(machine_us);
    if (running_ahead_ && target_at > now) held_ -= target_at - now;
    running_ahead_ = false;
}

}  // namespace pc
