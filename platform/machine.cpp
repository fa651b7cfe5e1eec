/*
 * Keeps the machine's clock in nanoseconds and calls the frontend as that clock reaches events.
 * dispatch_until steps from event to event, each a frame start or an earlier moment the frontend
 * asked for, and replans after each tick. A stop request only leaves a status behind; run_tick
 * later turns it into a thrown StopRun, so callers that advance the clock must expect that
 * exception.
 */
#include "platform/machine.h"

#include <cmath>
#include <csignal>

namespace pc {

Machine::Machine() = default;

Machine& machine() {
    static Machine m;
    return m;
}

void Machine::reset() {
    screen.reset();
    text.reset();
    keyboard.clear();
    speaker.reset(now_us());
    calendar.reset();
    random.reset();
    printer.reset();
    stop_status_.store(-1);
    stop_deferred_ = false;
}

bool Machine::power_on() {
    if (frontend_ != nullptr) return false;
    now_ns_ = 0;
    next_frame_index_ = 0;
    next_frame_ns_ = 0;
    next_event_ns_ = 0;
    reset();
    return true;
}

void Machine::set_frontend(Frontend* f) {
    frontend_ = f;
    next_frame_index_ = frame_index_at(now_ns_) + 1;
    next_frame_ns_ = frame_start_ns(next_frame_index_);
    plan_next_event();
}

void Machine::plan_next_event() {
    next_event_ns_ = next_frame_ns_;
    if (frontend_ != nullptr) {
        std::int64_t extra = frontend_->next_event_us();
        // INT64_MAX means no wish and is tested first, since multiplying it by 1000 would
        // overflow.
        if (extra != INT64_MAX && extra * 1000 < next_event_ns_) next_event_ns_ = extra * 1000;
    }
}

std::int64_t Machine::frame_start_ns(std::int64_t index) const {
    // Computed from the index rather than by adding up periods, so rounding does not accumulate
    // over frames.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(index) * 1e9 / RETRACE_HZ));
}

std::int64_t Machine::frame_index_at(std::int64_t ns) const {
    auto k = static_cast<std::int64_t>(std::floor(static_cast<double>(ns) * RETRACE_HZ / 1e9));
    // Guard the rounding of the division at the exact boundary.
    while (frame_start_ns(k + 1) <= ns) ++k;
    while (k > 0 && frame_start_ns(k) > ns) --k;
    return k;
}

// Events passed over by the jump get no tick; an earlier target leaves the clock alone.
void Machine::jump_to_ns(std::int64_t target) {
    if (target < now_ns_) return;
    now_ns_ = target;
    next_frame_index_ = frame_index_at(now_ns_) + 1;
    next_frame_ns_ = frame_start_ns(next_frame_index_);
    plan_next_event();
}

void Machine::dispatch_until(std::int64_t target_ns) {
    for (;;) {
        // Time spent inside a tick (a title program's turn) runs no ticks of its own.
        std::int64_t event_ns = in_tick_ ? INT64_MAX : next_event_ns_;
        if (event_ns > target_ns) break;
        // An event can lie behind the clock, which moves on during a tick; it then runs late,
        // without turning time back.
        if (event_ns > now_ns_) now_ns_ = event_ns;
        // Several frames missed this way share one tick.
        if (now_ns_ >= next_frame_ns_) {
            next_frame_index_ = frame_index_at(now_ns_) + 1;
            next_frame_ns_ = frame_start_ns(next_frame_index_);
        }
        run_tick();
        plan_next_event();
    }
    if (target_ns > now_ns_) now_ns_ = target_ns;
}

void Machine::run_tick() {
    if (frontend_ != nullptr && !in_tick_) {
        in_tick_ = true;
        try {
            frontend_->tick(*this);
        } catch (...) {
            // Left set, the flag would keep dispatch_until from running any further tick.
            in_tick_ = false;
            throw;
        }
        in_tick_ = false;
    }
    int status = stop_status_.load();
    // A stop that is deferred or refused by the frontend keeps its status for a later tick.
    if (status >= 0 && !stop_deferred_ &&
        (frontend_ == nullptr || frontend_->may_stop_now(*this))) {
        stop_status_.store(-1);
        throw StopRun{status};
    }
}

void Machine::wait_retrace() {
    std::int64_t k = frame_index_at(now_ns_);
    std::int64_t start = frame_start_ns(k);
    // Inside the pulse there is nothing to wait for; after it, the clock runs to the next frame
    // start.
    if (now_ns_ - start < RETRACE_PULSE_US * 1000) return;
    dispatch_until(frame_start_ns(k + 1));
}

void Machine::request_stop(int exit_status) {
    // The first request wins until it is taken; -1 stands for none, so a status must not be
    // negative.
    int expected = -1;
    stop_status_.compare_exchange_strong(expected, exit_status);
}

namespace {
extern "C" void on_stop_signal(int) {
    machine().request_stop(0);
}
}  // namespace

void install_stop_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking wait sees EINTR and looks at the flag
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // A file grown past the size limit fails its write, which the save
    // reports, instead of ending the program before it can say so.
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace pc
