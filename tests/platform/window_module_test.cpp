// The window is a module that the programs load only when a window is
// wanted: both programs open it, and a scripted run never has SDL in memory.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/case_names.h"
#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"

using testing_support::GameDir;

namespace {

std::string maps_of(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ProgramCase {
    const char* name;
    const char* program;
};

class WindowModule : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(WindowModule, OpensInTheProgram) {
    GameDir dir;
    // Started by hand, the title plays only when the game has asked for it.
    dir.write("titel.npl", "\"ja\"\r\n");
    dir.write("speed.txt", "1000\r\n");
    int pid = testing_support::start_program(
        dir, {testing_support::bin_path(GetParam().program), "--frontend", "sdl"},
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(pid, 0);
    // Until the module is in memory (the guard only against a hang: a
    // sanitized build loads slowly).
    std::string maps;
    testing_support::wait_until(
        [&] {
            maps = maps_of(pid);
            return maps.find("nuppel-sdl.so") != std::string::npos;
        },
        120);
    kill(pid, SIGTERM);
    int status = testing_support::wait_program(pid);
    std::string err = dir.read("stderr.txt");
    EXPECT_NE(maps.find("nuppel-sdl.so"), std::string::npos) << err;
    EXPECT_EQ(err.find("sdl:"), std::string::npos) << err;
    EXPECT_EQ(status, 0) << err;
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowModule,
                         ::testing::Values(ProgramCase{"game", "nuppel"},
                                           ProgramCase{"title", "vorspann"}),
                         testing_support::NameField{});

TEST(WindowModule, AScriptedRunHasNoSdlInMemory) {
    GameDir dir;
    // The picture, eight seconds of the game's time in, tells that the run
    // is well under way: the start has drawn, played and asked for the title.
    dir.write("script.txt", "wait 8\nshot started\nwait 100000\n");
    int pid = testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--headless", "--script",
              (dir.home() / "script.txt").string(), "--shots", dir.home().string(), "--timeout",
              "200000"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(testing_support::wait_until([&] { return dir.exists("started.png"); }, 120));
    std::string maps = maps_of(pid);
    kill(pid, SIGTERM);
    testing_support::wait_program(pid);
    ASSERT_NE(maps.find("nuppel"), std::string::npos) << "the run was still going";
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    EXPECT_EQ(maps.find("nuppel-sdl.so"), std::string::npos);
}

}  // namespace
