// Machine time: frames, retrace, busy waits, the keyboard buffer, the clock.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/devices/calendar.h"
#include "platform/frontends/script.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"

using testing_support::TestMachine;

namespace {

// Replaces tick alone and keeps the rest of the recording frontend, so the machine's calls can be
// counted.
class CountingFrontend : public testing_support::RecordingFrontend {
  public:
    void tick(pc::Machine& m) override {
        ++ticks;
        last_tick_us = m.now_us();
    }
    int ticks = 0;
    std::int64_t last_tick_us = 0;
};

}  // namespace

TEST(MachineTime, TheFrontendIsCalledSeventyTimesASecond) {
    TestMachine tm;
    CountingFrontend f;
    tm.m.set_frontend(&f);
    // A round takes 10 us, so 100000 of them make 1 s. The second may begin anywhere within a
    // frame, which is why both 70 and 71 calls are right.
    busy_wait(100000);  // one second
    EXPECT_GE(f.ticks, 70);
    EXPECT_LE(f.ticks, 71);
    // f is destroyed before tm, so the machine must be given back its own frontend and not be left
    // with a pointer to a dead one.
    tm.m.set_frontend(&tm.frontend);
}

TEST(MachineTime, BusyWaitRoundsDownAndCountsTenMicrosecondsARound) {
    TestMachine tm;
    struct Case {
        double rounds;
        std::int64_t us;
    };
    // The fraction is cut off before the rounds are turned into time: 1.9 becomes 1 round and 10
    // us, not 19. Zero and negative counts take no time at all.
    for (Case c : {Case{10283, 102830}, Case{1.9, 10}, Case{0.99, 0}, Case{0, 0}, Case{-5, 0}}) {
        std::int64_t before = tm.m.now_us();
        busy_wait(c.rounds);
        EXPECT_EQ(tm.m.now_us() - before, c.us) << c.rounds;
    }
}

TEST(MachineTime, WaitRetraceReturnsAtOnceDuringRetraceElseAtTheNextFrame) {
    TestMachine tm;
    // Brings the machine to the start of a frame, where the retrace is on; that is why the second
    // call below returns without moving the clock. After 1 ms the retrace has ended but the frame
    // has not, so the third call lands on frame + 1.
    wait_retrace();
    std::int64_t frame = tm.m.frame_index_at(tm.m.now_ns());
    EXPECT_EQ(tm.m.now_ns(), tm.m.frame_start_ns(frame)) << "lands at the start of a frame";
    std::int64_t at = tm.m.now_ns();
    wait_retrace();
    EXPECT_EQ(tm.m.now_ns(), at) << "already in retrace";
    busy_wait(100);  // 1 ms: the retrace is over
    wait_retrace();
    EXPECT_EQ(tm.m.now_ns(), tm.m.frame_start_ns(frame + 1));
}

TEST(MachineReset, PutsEveryDeviceBackAsAfterPowerOn) {
    TestMachine tm;
    // Drawn from a new machine. After the seeding and the reset below, the first draw must give
    // this value again.
    const float first_random = random_unit();
    tm.m.reset();
    pset(5, 5, 4);
    set_text_color(3);
    locate(7, 9);
    tm.m.keyboard.push_char('a');
    play_music("mb o1 l8 c");
    tm.m.calendar.set_offset_days(12);
    seed_random(1234);
    tm.m.printer.print_line("half a page");
    // The request and the hold on it are both left standing, so reset has to clear the two of
    // them. A request that survived would come out of the last busy_wait as a StopRun.
    tm.m.request_stop(1);
    tm.m.defer_stop(true);

    tm.m.reset();
    EXPECT_EQ(tm.at(5, 5), 0);
    EXPECT_EQ(tm.m.text.color, 15);
    EXPECT_EQ(tm.m.text.row, 1);
    EXPECT_EQ(tm.m.text.col, 1);
    EXPECT_TRUE(tm.m.keyboard.empty());
    EXPECT_EQ(tm.m.speaker.busy_until_us(), tm.m.now_us()) << "nothing left to sound";
    EXPECT_FALSE(tm.m.speaker.state().background);
    EXPECT_EQ(tm.m.speaker.state().octave, 4);
    EXPECT_EQ(tm.m.speaker.state().length, 4);
    EXPECT_EQ(tm.m.calendar.offset_days(), 0);
    EXPECT_EQ(random_unit(), first_random) << "the random source starts over";
    EXPECT_TRUE(tm.m.printer.empty());
    EXPECT_FALSE(tm.m.stop_deferred());
    EXPECT_NO_THROW(busy_wait(100000)) << "no stop left over";
}

TEST(MachineStop, ARequestWaitsWhileStopsAreDeferredAndComesRightAfter) {
    TestMachine tm;
    tm.m.request_stop(4);
    {
        // Holds nest. The request is already pending when both guards are made, and it may come
        // out only after the outer one is destroyed at the end of the block.
        const pc::DeferStop outer;
        { const pc::DeferStop inner; }
        EXPECT_NO_THROW(busy_wait(100000)) << "the inner hold's end must not lift the outer one";
    }
    try {
        busy_wait(100000);
        // Reached only if busy_wait returned without throwing.
        FAIL() << "the stop never came";
    } catch (const pc::StopRun& s) {
        EXPECT_EQ(s.exit_status, 4);
    }
    EXPECT_FALSE(tm.m.stop_deferred());
}

TEST(Keyboard, HoldsFifteenKeysAndReadsExtendedKeysAsNulAndLetter) {
    TestMachine tm;
    // Twenty keys are offered, 'a' to 't'. The first fifteen, up to 'o', stay; the last five are
    // dropped and push nothing out.
    for (int i = 0; i < 20; ++i) tm.m.keyboard.push_char(static_cast<char>('a' + i));
    EXPECT_EQ(tm.m.keyboard.size(), 15);
    std::string got;
    // An empty string from read_key means that no key is waiting, which ends the loop.
    for (std::string k = read_key(); !k.empty(); k = read_key()) got += k;
    EXPECT_EQ(got, "abcdefghijklmno");
    tm.m.keyboard.push_extended(pc::SCAN_UP);
    tm.m.keyboard.push_char(27);
    // The length is given because the text starts with a NUL and would otherwise count as empty.
    EXPECT_EQ(read_key(), std::string("\0H", 2));
    EXPECT_EQ(read_key(), "\x1b");
    EXPECT_EQ(read_key(), "");
}

TEST(Keyboard, WaitSecondsEndsEarlyForAKeyAndLeavesIt) {
    TestMachine tm;
    std::int64_t before = tm.m.now_us();
    wait_seconds(2);
    EXPECT_NEAR(static_cast<double>(tm.m.now_us() - before), 2e6, 15000);
    tm.m.keyboard.push_char('x');
    before = tm.m.now_us();
    // With a key already waiting, the call returns without moving the clock, and the key is still
    // there for read_key.
    wait_seconds(0);
    EXPECT_EQ(tm.m.now_us(), before);
    EXPECT_EQ(read_key(), "x");
}

TEST(Clock, FollowsMachineTimeFromTheStartMoment) {
    TestMachine tm;
    // The time the machine has already run is taken off, so that its present moment, and not its
    // start, is 23:59:58.
    tm.frontend.start_epoch = pc::local_epoch_seconds(2026, 12, 23, 23, 59, 58) -
                              static_cast<double>(tm.m.now_ns()) / 1e9;
    EXPECT_EQ(date_text(), "12-23-2026");
    EXPECT_EQ(time_text(), "23:59:58");
    float s = seconds_since_midnight();
    // Two seconds before midnight is 86400 - 2 = 86398. The tolerance is a little over one tick, 1
    // / 18.2 = 0.055 s.
    EXPECT_NEAR(s, 86398.0f, 0.06f);
    // The counter moves in ticks of the BIOS clock, 18.2 a second.
    busy_wait(1000);  // 10 ms, less than a tick
    float later = seconds_since_midnight();
    // In 10 ms the counter either stands still or moves by one whole tick; a smaller step would
    // mean it does not count in ticks.
    EXPECT_TRUE(later == s || later - s > 0.05f);
    // 300000 rounds are 3 s, which takes 23:59:58 to 00:00:01 of the next day. The seconds counter
    // starts again from zero.
    busy_wait(300000);  // past midnight
    EXPECT_EQ(date_text(), "12-24-2026");
    EXPECT_EQ(time_text(), "00:00:01");
    EXPECT_LT(seconds_since_midnight(), 2.0f);
}

TEST(Clock, SetDateReadsMonthFirstAndMovesOnlyTheGamesCalendar) {
    TestMachine tm;
    tm.frontend.start_epoch =
        pc::local_epoch_seconds(2026, 12, 23, 10, 0, 0) - static_cast<double>(tm.m.now_ns()) / 1e9;
    std::time_t real_before = std::time(nullptr);
    struct Case {
        const char* text;
        bool accepted;
    };
    // Refused are months 22, 13 and 0, a 30th of February, a missing year, letters and an empty
    // text. None of them may move the date that was set before.
    for (Case c : {Case{"22-04-2001", false}, Case{"02-30-2026", false}, Case{"13-01-2026", false},
                   Case{"00-10-2026", false}, Case{"12-24", false}, Case{"ab-cd-efgh", false},
                   Case{"", false}}) {
        EXPECT_EQ(set_date(c.text), c.accepted) << c.text;
        EXPECT_EQ(date_text(), "12-23-2026") << c.text;
    }
    EXPECT_TRUE(set_date("04-22-2001"));
    EXPECT_EQ(date_text(), "04-22-2001");
    // A new date shifts the calendar by whole days and leaves the time of day alone.
    EXPECT_EQ(time_text(), "10:00:00");
    EXPECT_TRUE(set_date("12-23-2026"));
    EXPECT_EQ(date_text(), "12-23-2026");
    EXPECT_TRUE(set_date("02-29-2024")) << "a leap day";
    EXPECT_TRUE(set_date("12/23/26")) << "two-digit years and slashes, as DOS took them";
    EXPECT_EQ(date_text(), "12-23-2026");
    // Five seconds leave room for the test's own running time.
    EXPECT_LE(std::labs(std::time(nullptr) - real_before), 5)
        << "the computer's clock is untouched";
}

TEST(Script, StepsAddUpTheirWaitsAndBadLinesAreNamed) {
    std::vector<pc::ScriptStep> steps;
    std::string error;
    // Each step takes the sum of the waits before it: 1.5 s for both keys, then 1.5 + 0.25 = 1.75
    // s for the shot. Waits, comments and blank lines make no steps of their own, so four remain.
    // One line ends in CR LF, which must be accepted too.
    ASSERT_TRUE(pc::parse_script(
        "# comment\n\nwait 1.5\nkey 1\nkey ESC\nwait 0.25\r\nshot room\nkey UP\n", &steps, &error))
        << error;
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].at_us, 1500000);
    EXPECT_EQ(steps[0].key.ch, '1');
    EXPECT_EQ(steps[1].key.ch, 27);
    EXPECT_EQ(steps[2].kind, pc::ScriptStep::SHOT);
    EXPECT_EQ(steps[2].at_us, 1750000);
    EXPECT_EQ(steps[2].shot_name, "room");
    EXPECT_EQ(steps[3].key.scan, pc::SCAN_UP);

    struct Bad {
        const char* script;
        const char* says;
    };
    for (Bad b :
         {Bad{"wait\n", "Zeile 1"}, Bad{"wait 1\nwait x\n", "Zeile 2"}, Bad{"key\n", "Zeile 1"},
          Bad{"key ab\n", "Zeile 1"}, Bad{"shot a/b\n", "Zeile 1"}, Bad{"\n\nfly 1\n", "Zeile 3"},
          Bad{"wait nan\n", "Zeile 1"}, Bad{"wait 1e400\n", "Zeile 1"}}) {
        EXPECT_FALSE(pc::parse_script(b.script, &steps, &error)) << b.script;
        EXPECT_NE(error.find(b.says), std::string::npos) << b.script << " -> " << error;
    }
}
