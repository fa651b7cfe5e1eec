// The real-time frontends keep one pace: after the computer was suspended,
// the window and the terminal both show the wall clock's time again.
#include "platform/frontends/pacing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/devices/calendar.h"
#include "platform/frontends/options.h"
#include "platform/frontends/terminal/terminal_frontend.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "tests/support/case_names.h"
#ifdef NUPPEL_HAVE_SDL
#include "platform/frontends/sdl/sdl_frontend.h"
#endif

namespace {

using std::chrono::hours;
using std::chrono::microseconds;

// A wall clock that runs exactly with machine time, so a frontend never
// waits and never falls behind, until the test suspends the computer.
class MachineWall : public pc::WallClock {
  public:
    explicit MachineWall(double epoch) : epoch_(epoch), start_us_(pc::machine().now_us()) {}
    Steady::time_point now() const override {
        return Steady::time_point{} + hours(1000) + microseconds(elapsed_us());
    }
    double epoch_seconds() const override {
        return epoch_ + static_cast<double>(elapsed_us()) / 1e6;
    }
    void sleep_until(Steady::time_point) const override { slept_ = true; }
    void suspend(hours h) { away_us_ += std::chrono::duration_cast<microseconds>(h).count(); }
    bool slept() const { return slept_; }

  private:
    std::int64_t elapsed_us() const { return pc::machine().now_us() - start_us_ + away_us_; }
    double epoch_;
    std::int64_t start_us_;
    std::int64_t away_us_ = 0;
    mutable bool slept_ = false;
};

class ScopedEnv {
  public:
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* v = std::getenv(name);
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Standard input and output on a pseudo terminal for as long as it lives,
// with whatever the game draws on it read away and dropped. Nothing of the
// test may be printed meanwhile: it would go to the pseudo terminal too.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave < 0) return;
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 24;
        ioctl(slave, TIOCSWINSZ, &ws);
        std::fflush(stdout);
        saved_in_ = dup(STDIN_FILENO);
        saved_out_ = dup(STDOUT_FILENO);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        reader_ = std::thread([fd = master_] {
            char buf[4096];
            while (read(fd, buf, sizeof buf) > 0) {
            }
        });
    }
    ~PseudoTerminal() {
        if (saved_out_ >= 0) {
            dup2(saved_in_, STDIN_FILENO);
            dup2(saved_out_, STDOUT_FILENO);
            close(saved_in_);
            close(saved_out_);
        }
        // With no slave left open, the reader's read fails and it ends.
        if (reader_.joinable()) reader_.join();
        if (master_ >= 0) close(master_);
    }
    bool ok() const { return saved_out_ >= 0; }

  private:
    int master_ = -1, saved_in_ = -1, saved_out_ = -1;
    std::thread reader_;
};

// What a frontend showed after the computer was away for an hour.
struct AfterSuspend {
    std::string not_opened;  // why the frontend could not be opened, if not
    double calendar_behind_s = 0;
    float seconds_since_midnight = 0;
    double wall_epoch = 0;
    bool slept = false;
};

using Opener = std::function<std::unique_ptr<pc::Frontend>(const pc::WallClock&, std::string*)>;

AfterSuspend suspend_for_an_hour(const Opener& open) {
    AfterSuspend seen;
    // 1 March 2026, 11:59:30 local time.
    MachineWall wall(pc::local_epoch_seconds(2026, 3, 1, 11, 59, 30));
    std::unique_ptr<pc::Frontend> f = open(wall, &seen.not_opened);
    if (!f) return seen;
    pc::Machine& m = pc::machine();
    m.set_frontend(f.get());
    m.charge_us(100'000);  // some frames on time
    wall.suspend(hours(1));
    m.charge_us(100'000);  // the first frame after waking finds the stall
    double shown = f->start_epoch_seconds() + static_cast<double>(m.now_ns()) / 1e9;
    seen.wall_epoch = wall.epoch_seconds();
    seen.calendar_behind_s = seen.wall_epoch - shown;
    seen.seconds_since_midnight = seconds_since_midnight();
    seen.slept = wall.slept();
    m.set_frontend(nullptr);
    f->close();
    return seen;
}

struct FrontendCase {
    const char* name;
    AfterSuspend (*run)();
};

AfterSuspend in_the_terminal() {
    ScopedEnv env;
    env.set("TERM", "xterm-256color");
    env.set("COLORTERM", "truecolor");
    PseudoTerminal pty;
    if (!pty.ok()) return {"no pseudo terminal"};
    pc::Options quiet;
    quiet.mute = true;
    return suspend_for_an_hour([&](const pc::WallClock& clock, std::string* why) {
        return pc::open_terminal_frontend(quiet, clock, why);
    });
}

#ifdef NUPPEL_HAVE_SDL
AfterSuspend in_the_window() {
    ScopedEnv env;
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.set("SDL_AUDIODRIVER", "dummy");
    pc::Options quiet;
    quiet.mute = true;
    return suspend_for_an_hour(
        [&](const pc::WallClock& clock, std::string* why) -> std::unique_ptr<pc::Frontend> {
            auto f = std::make_unique<pc::sdl::SdlFrontend>(clock);
            if (!f->open(quiet, why)) return nullptr;
            return f;
        });
}
#endif

class Suspended : public ::testing::TestWithParam<FrontendCase> {};

TEST_P(Suspended, TheClockShowsTheWallsTimeAgain) {
    AfterSuspend seen = GetParam().run();
    if (!seen.not_opened.empty()) GTEST_SKIP() << "cannot open: " << seen.not_opened;
    EXPECT_NEAR(seen.calendar_behind_s, 0.0, 0.001);
    // The game's clock reads the same as the wall's, to the BIOS tick.
    pc::LocalTime t = pc::machine().calendar.local_at(seen.wall_epoch);
    double wall_since_midnight = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.second_fraction;
    EXPECT_NEAR(seen.seconds_since_midnight, wall_since_midnight, 0.06);
    EXPECT_NEAR(seen.seconds_since_midnight, 13 * 3600.0 - 30 + 0.2, 0.06);
    // A wall clock running with the machine never keeps it waiting.
    EXPECT_FALSE(seen.slept);
}

const FrontendCase FRONTENDS[] = {
#ifdef NUPPEL_HAVE_SDL
    {"window", in_the_window},
#endif
    {"terminal", in_the_terminal},
};

INSTANTIATE_TEST_SUITE_P(Frontends, Suspended, ::testing::ValuesIn(FRONTENDS),
                         testing_support::NameField{});

}  // namespace

namespace {

using std::chrono::milliseconds;

// A wall clock the test sets by hand.
class HandClock : public pc::WallClock {
  public:
    // The calendar starts half a second into a second, so that a second
    // turns at machine time 500 ms.
    HandClock() : start_(Steady::time_point{} + hours(1000)), now_(start_) {}
    Steady::time_point now() const override { return now_; }
    double epoch_seconds() const override {
        return 1'000'000'000.5 + std::chrono::duration<double>(now_ - start_).count();
    }
    void sleep_until(Steady::time_point t) const override { now_ = std::max(now_, t); }
    void set_ms(std::int64_t ms) { now_ = start_ + milliseconds(ms); }
    Steady::time_point at_ms(std::int64_t ms) const { return start_ + milliseconds(ms); }

  private:
    Steady::time_point start_;
    mutable Steady::time_point now_;
};

constexpr std::int64_t FRAME_US = 14'268;
constexpr std::int64_t MS = 1000;

// A pace at machine time 0 on a hand clock, stepped frame by frame as a
// frontend does: it waits until wait_until() says (the wall reaching it).
struct IdleFixture {
    HandClock clock;
    pc::Pace pace{0, clock};
    std::int64_t machine_us = 0;

    // When machine time `us` is due, as long as no key moved the pictures.
    pc::Pace::Steady::time_point due_of(std::int64_t us) const {
        return clock.at_ms(0) + microseconds(us);
    }
    // One frame boundary: returns until when the frontend may wait there,
    // and lets the wall get there.
    pc::Pace::Steady::time_point frame(pc::Pace::Moment moment = {}) {
        auto until = pace.wait_until(machine_us, moment);
        clock.sleep_until(until);
        machine_us += FRAME_US;
        return until;
    }
    // Still frames until machine time runs on ahead without waiting.
    void until_running_ahead() {
        for (;;) {
            auto until = pace.wait_until(machine_us, {});
            if (until == clock.now() && due_of(machine_us) > clock.now()) return;
            clock.sleep_until(until);
            machine_us += FRAME_US;
        }
    }
    // A frame that must wait exactly until it is due.
    ::testing::AssertionResult on_time(pc::Pace::Moment moment = {}) {
        auto due = due_of(machine_us);
        auto until = frame(moment);
        if (until == due) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "waits until " << (until - due).count() << " ns after it is due";
    }
};

TEST(IdlePace, AStillPictureLetsMachineTimeRunAheadAndTheWallCatchUpInOneSleep) {
    IdleFixture f;
    f.until_running_ahead();
    // The first second keeps the frame's pace.
    EXPECT_GE(f.machine_us, 1000 * MS - FRAME_US);
    EXPECT_LE(f.machine_us, 1000 * MS + 2 * FRAME_US);
    // Without waiting, up to an idle step ahead; then one sleep until the
    // wall has caught up.
    auto wall = f.clock.now();
    while (f.pace.wait_until(f.machine_us, {}) <= wall) f.machine_us += FRAME_US;
    EXPECT_EQ(f.clock.now(), wall);
    EXPECT_GE(f.due_of(f.machine_us) - wall, pc::Pace::IDLE_STEP);
    EXPECT_EQ(f.pace.wait_until(f.machine_us, {}), f.due_of(f.machine_us));
    // Over ten idle seconds, a few waits a second.
    int wakes = 0;
    const std::int64_t end = f.machine_us + 10'000 * MS;
    while (f.machine_us < end) {
        auto before = f.clock.now();
        f.frame();
        if (f.clock.now() > before) ++wakes;
    }
    EXPECT_LE(wakes, 10 * 3);
    EXPECT_LE(f.due_of(f.machine_us) - f.clock.now(), pc::Pace::IDLE_STEP + microseconds(FRAME_US));
}

// Whatever moves or sounds keeps the frame's pace: each frame waits until
// it is due, however long nothing moved before; a picture found changed
// while running ahead is shown when it is due, not before.
struct LivelyCase {
    const char* name;
    pc::Pace::Moment moment;
};

class LivelyPace : public ::testing::TestWithParam<LivelyCase> {};

TEST_P(LivelyPace, KeepsEveryFrameOnTime) {
    IdleFixture f;
    f.until_running_ahead();
    for (int i = 0; i < 10; ++i) f.frame();  // some way ahead now
    ASSERT_GT(f.due_of(f.machine_us), f.clock.now());
    for (int i = 0; i < 140; ++i) EXPECT_TRUE(f.on_time(GetParam().moment)) << "frame " << i;
    // And still frames in the second after it too.
    for (int i = 0; i < 60; ++i) EXPECT_TRUE(f.on_time()) << "still frame " << i;
}

const LivelyCase LIVELY[] = {
    {"a_note_sounding", {false, true, false}},
    {"a_key_half_typed", {false, false, true}},
    // Half a second into the calendar's second: not the panel clock.
    {"the_picture_moving", {true, false, false}},
};

INSTANTIATE_TEST_SUITE_P(Moments, LivelyPace, ::testing::ValuesIn(LIVELY),
                         testing_support::NameField{});

TEST(IdlePace, TheClockTurningIsShownWhenDueAndMachineTimeRunsOnAfterIt) {
    IdleFixture f;
    f.until_running_ahead();
    // The calendar's seconds turn at machine time 500 ms, 1500 ms, ...; the
    // clock is drawn a little after.
    while (f.machine_us < 1540 * MS) f.frame();
    pc::Pace::Moment turned{true, false, false};
    EXPECT_TRUE(f.on_time(turned));
    // No sign of life: the next still frame runs on at once.
    EXPECT_EQ(f.frame(), f.clock.now());
}

TEST(IdlePace, AKeyTypedWhileMachineTimeRanAheadIsAnsweredAtOnce) {
    IdleFixture f;
    f.until_running_ahead();
    for (int i = 0; i < 20; ++i) f.frame();
    ASSERT_GT(f.due_of(f.machine_us) - f.clock.now(), std::chrono::milliseconds(200));
    f.pace.key_typed(f.machine_us);
    // The picture it brings about is due now, and the next a frame later.
    pc::Pace::Moment moved{true, false, false};
    auto now = f.clock.now();
    EXPECT_EQ(f.frame(moved), now);
    EXPECT_EQ(f.frame(moved), now + microseconds(FRAME_US));
    // Kept in step frame by frame, a key changes nothing.
    IdleFixture g;
    g.frame();
    g.pace.key_typed(g.machine_us);
    EXPECT_TRUE(g.on_time());
}

}  // namespace

namespace {

// A held picture is gone again when every pixel it changed from the one
// shown is back, whatever else changed since.
struct GoneCase {
    const char* name;
    std::vector<std::uint8_t> shown, held, now;
    bool went_back;
};

// Nineteen pixels 0, 1, 2 ... with some set to other colours.
std::vector<std::uint8_t> row_with(std::vector<std::pair<std::size_t, std::uint8_t>> set) {
    std::vector<std::uint8_t> row(19);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i);
    for (auto [at, c] : set) row[at] = c;
    return row;
}

class HeldPicture : public ::testing::TestWithParam<GoneCase> {};

TEST_P(HeldPicture, WentBackOnlyWhenAllItChangedIsAsShown) {
    const GoneCase& c = GetParam();
    pc::HeldFrame held(c.shown.size());
    held.hold(c.held.data(), 77, 1234);
    EXPECT_EQ(held.machine_us(), 1234);
    EXPECT_EQ(held.version(), 77u);
    EXPECT_EQ(held.went_back(c.shown.data(), c.now.data()), c.went_back);
}

const GoneCase GONE[] = {
    {"back_as_shown", {1, 2, 3, 4}, {1, 9, 3, 4}, {1, 2, 3, 4}, true},
    {"back_and_something_else_changed", {1, 2, 3, 4}, {1, 9, 3, 4}, {1, 2, 3, 7}, true},
    {"still_there", {1, 2, 3, 4}, {1, 9, 3, 4}, {1, 9, 3, 4}, false},
    {"moved_on", {1, 2, 3, 4}, {1, 9, 3, 4}, {1, 8, 3, 4}, false},
    {"half_back", {1, 2, 3, 4}, {5, 9, 3, 4}, {1, 9, 3, 4}, false},
    // Longer pictures are looked at eight pixels at a time and the rest one
    // by one; a colour with its high bit set differs from one without.
    {"long_back", row_with({}), row_with({{3, 0x80}, {17, 5}}), row_with({{6, 0x81}}), true},
    {"long_still_there_in_a_word", row_with({}), row_with({{3, 0x80}}), row_with({{3, 0x80}}),
     false},
    {"long_moved_on_by_a_high_bit", row_with({{9, 0x01}}), row_with({{9, 0x80}}),
     row_with({{9, 0x81}}), false},
    {"long_still_there_past_the_words", row_with({}), row_with({{18, 7}}), row_with({{18, 7}}),
     false},
    {"long_moved_on_to_a_colour_of_other_bits", row_with({}), row_with({{5, 4}}),
     row_with({{5, 7}}), false},
    {"long_other_pixels_of_one_word", row_with({}), row_with({{0, 1}}), row_with({{7, 1}}), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeldPicture, ::testing::ValuesIn(GONE),
                         testing_support::NameField{});

}  // namespace
