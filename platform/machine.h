// The emulated machine: one clock of machine time that every primitive
// advances, and the devices that hang off it. The frontend is handed the
// frame and asked for input at every 1/70 s of machine time.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/devices/calendar.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/printer.h"
#include "platform/devices/random.h"
#include "platform/devices/screen.h"
#include "platform/devices/speaker.h"
#include "platform/devices/text_layer.h"
#include "platform/stop.h"

namespace pc {

// What drawing and polling cost on the machine the game was tuned for.
inline constexpr std::int64_t BUSY_ROUND_NS = 10'000;  // one busy_wait round: 10 us
inline constexpr std::int64_t DRAW_CALL_NS = 3'000;    // any drawing call
inline constexpr std::int64_t DRAW_PIXEL_NS = 60;      // each pixel it touches
inline constexpr std::int64_t READ_KEY_NS = 5'000;     // one keyboard poll
inline constexpr double RETRACE_HZ = 70.086;
// What a drawing call that touched this many pixels costs.
constexpr std::int64_t drawing_ns(std::int64_t pixels) {
    return DRAW_CALL_NS + pixels * DRAW_PIXEL_NS;
}
inline constexpr std::int64_t RETRACE_PULSE_US = 64;  // two scan lines of 449

class Machine;

// The one narrow edge to the outside world.
class Frontend {
  public:
    virtual ~Frontend() = default;
    // Called at every frame boundary and at each time next_event_us() names:
    // present the frame, push the keys that came in, and, for a real-time
    // frontend, sleep until the wall clock has caught up with machine time.
    virtual void tick(Machine& m) = 0;
    // An extra moment to be called at, besides frames (headless script steps).
    virtual std::int64_t next_event_us() const { return INT64_MAX; }
    // A note (or a silence, freq 0) that the speaker starts at t.start_us.
    virtual void tone(const Tone& t) { (void)t; }
    // Seconds since the epoch at machine time 0 (local calendar base).
    virtual double start_epoch_seconds() const = 0;
    // Asked when a stop request would be raised at this moment; a frontend
    // that says no is called again before long and asked anew. A recording
    // holds stops to whole microseconds so that its script can name them.
    virtual bool may_stop_now(const Machine& m) {
        (void)m;
        return true;
    }
    // The player saved a picture of the screen as NAME.png at `path` (F12
    // in the window).
    virtual void screenshot_saved(const std::string& name, const std::string& path) {
        (void)name;
        (void)path;
    }
    // How a finished printer page went.
    virtual void page_finished(PrintOutcome outcome) { (void)outcome; }
    // A report the player must know (report_problem), to stand on the
    // screen or beside it, never on the game's picture, for the rest of the
    // run. True when the frontend also prints it on stderr itself once the
    // normal screen is back (stderr is hidden under its screen until then);
    // false sends it to stderr at once.
    virtual bool notice(const std::string& text) {
        (void)text;
        return false;
    }
    // A frontend with a printer of its own (the browser's print dialog)
    // takes the finished page (code page 437 bytes) here: true when it went
    // there, false with why when not; nullopt leaves it to the computer's.
    virtual std::optional<bool> print_page(const std::string& page, std::string* why) {
        (void)page;
        (void)why;
        return std::nullopt;
    }
    // A keepsake of a page was made for the player: NAME (its text or its
    // picture) in the game directory.
    virtual void keepsake_saved(const std::string& name) { (void)name; }
    // How the next page is to go without asking a printer (a replay repeats
    // its recording's pages); nullopt asks the printer.
    virtual std::optional<PrintOutcome> page_outcome_to_repeat() { return std::nullopt; }
    // Program end: flush logs, close the window.
    virtual void close() {}
};

class Machine {
  public:
    Machine();

    std::int64_t now_us() const { return now_ns_ / 1000; }
    std::int64_t now_ns() const { return now_ns_; }
    // Lets machine time pass, calling the frontend at every event on the way.
    void charge_ns(std::int64_t ns) {
        // Hot: every pixel drawn comes through here.
        std::int64_t target = now_ns_ + (ns > 0 ? ns : 0);
        if (target < next_event_ns_) {
            now_ns_ = target;
        } else {
            dispatch_until(target);
        }
    }
    void charge_us(std::int64_t us) { charge_ns(us * 1000); }
    // A drawing call that touched this many pixels.
    void charge_drawing(std::int64_t pixels) { charge_ns(drawing_ns(pixels)); }
    // Whether `ns` of machine time from now pass without calling the
    // frontend.
    bool quiet_for(std::int64_t ns) const { return !in_tick_ && now_ns_ + ns < next_event_ns_; }
    // The machine time at which the frontend is called next.
    std::int64_t next_event_ns() const { return next_event_ns_; }
    // Advances to the next moment the display is in vertical retrace.
    void wait_retrace();
    void set_frontend(Frontend* f);
    // Calls the frontend now, at the present machine time (the title program
    // reached an event on this machine's clock).
    void tick_now() { run_tick(); }
    Frontend* frontend() const { return frontend_; }

    // Asks the running program to stop at the next event (thread- and
    // signal-safe).
    void request_stop(int exit_status);
    // Whether a stop was asked for and has not been raised yet.
    bool stop_requested() const { return stop_status_.load() >= 0; }
    // While deferred, stop requests wait (the record is being written).
    void defer_stop(bool on) { stop_deferred_ = on; }
    bool stop_deferred() const { return stop_deferred_; }
    // The clock moved to `ns` from outside (the title program ran on it).
    void jump_to_ns(std::int64_t ns);
    void jump_to_us(std::int64_t us) { jump_to_ns(us * 1000); }

    std::int64_t frame_index_at(std::int64_t ns) const;
    std::int64_t frame_start_ns(std::int64_t index) const;

    // Every device as after power-on, and no stop asked for: a black frame,
    // white text at home, an empty keyboard, a silent speaker, the calendar
    // true, the first random seed, no printer page. The clock runs on, as
    // machine time never goes back.
    void reset();
    // As reset, and the clock back at zero: the machine just switched on,
    // for tests that each start on a fresh machine. Refused (false) while
    // a frontend is attached, since a frontend keeps pace with the clock.
    bool power_on();

    Screen screen;
    TextLayer text;
    Keyboard keyboard;
    Speaker speaker;
    Calendar calendar;
    RandomSource random;
    Printer printer;

  private:
    void dispatch_until(std::int64_t target_ns);
    void run_tick();
    // The nearer of the next frame and the frontend's next wish.
    void plan_next_event();

    std::int64_t now_ns_ = 0;
    std::int64_t next_frame_ns_ = 0;
    std::int64_t next_frame_index_ = 0;
    std::int64_t next_event_ns_ = 0;
    Frontend* frontend_ = nullptr;
    std::atomic<int> stop_status_{-1};
    bool stop_deferred_ = false;
    bool in_tick_ = false;
};

Machine& machine();

// Installs handlers so that SIGINT, SIGTERM and SIGHUP end the run safely.
void install_stop_signals();

}  // namespace pc
