// The game in its window, as a player starts it: the beeps of a start as the
// sound device receives them, and the pet saved when the run is stopped.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/sound_runs.h"

using testing_support::GameDir;

TEST(WindowRun, AStartSoundsItsBeepsAndAStopSavesThePet) {
    GameDir dir;
    testing_support::Record r = testing_support::saved_today();
    r.neglect = 3;
    dir.install_record(r.lines());
    dir.write("speed.txt", "1000\r\n");
    std::string audio = (dir.home() / "audio.raw").string();
    // Nobody presses a key in this window, so the title would wait for ever
    // at its chick: the game runs here without one and greets at once.
    int pid = testing_support::start_program(
        dir, {testing_support::lone_nuppel(dir), "--frontend", "sdl"},
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio});
    ASSERT_GT(pid, 0);
    // The greeting is spoken in the first seconds of a start: the stop comes
    // once the sound device has had its five beeps and the silence after
    // the fifth (the guard only against a hang).
    const int rate = 44100;
    testing_support::wait_until(
        [&] {
            auto runs = testing_support::sounding_runs(testing_support::read_samples(audio), rate);
            return runs.size() >= 5 && testing_support::read_samples(audio).size() >
                                           runs[4].start + runs[4].length + rate / 10;
        },
        120);
    kill(pid, SIGTERM);
    int status = testing_support::wait_program(pid);
    std::string err = dir.read("stderr.txt");
    if (status == 1 && err.find("sdl: keine Anzeige") != std::string::npos)
        GTEST_SKIP() << "no window here: " << err;
    EXPECT_EQ(status, 0) << err;

    auto lines = testing_support::record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[4], "4") << "the point for leaving an awake pet";

    auto got = testing_support::sounding_runs(testing_support::read_samples(audio), rate);
    ASSERT_GE(got.size(), 5u) << "the greeting beeps";
    // Each letter's beep: octave 1's C, a sixtieth note sounding 7/8 of 1/30 s.
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].freq_hz, 65.406, 0.5);
        EXPECT_NEAR(static_cast<double>(got[i].length) / rate, 0.029167, 0.0006);
    }
    // One letter after the other, about a tenth of a second apart.
    EXPECT_NEAR(static_cast<double>(got[1].start - got[0].start) / rate, 0.11, 0.02);
}
