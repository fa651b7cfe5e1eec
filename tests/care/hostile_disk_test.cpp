// A full disk and a game directory that takes no more writes: the previous
// record stays as it was, and the player is told.
#include "tests/support/hostile_disk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/headless_run.h"

using testing_support::crlf_text;
using testing_support::GameDir;
using testing_support::Outcome;
using testing_support::ReadOnlyFolder;
using testing_support::Record;

namespace {

// A key at once ends the title; the game goes on by 10 s.
const char* kFeedAndLeave = "key SPACE\nwait 10\nkey 1\nwait 5\nkey ESC\nwait 60\n";

void living_pet(const GameDir& dir) {
    Record r;
    r.age_days = 8;
    r.weight = 55;
    dir.install_record(r.lines());
    dir.write("nuppel.npl", crlf_text(r.lines()));
    dir.write("speed.txt", "1000\r\n");
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// No half-written file of the game stays behind.
bool no_temporaries(const GameDir& dir) {
    for (const auto& folder : {dir.home(), dir.root()}) {
        for (const std::string& name : testing_support::names_in(folder)) {
            if (name.rfind(".nuppel.npl.", 0) == 0 || name.rfind(".speed.txt.", 0) == 0)
                return false;
        }
    }
    return true;
}

}  // namespace

TEST(FullDisk, RunThatCannotSaveLeavesTheOldRecordAndSaysSo) {
    GameDir dir;
    living_pet(dir);
    std::string home = dir.read("nuppel.npl");
    std::string root = dir.read_root("nuppel.npl");
    // Room for the title switch, none for a record.
    Outcome o = testing_support::run_nuppel_on_full_disk(dir, kFeedAndLeave, 40);
    EXPECT_EQ(o.exit_status, 1) << o.stderr_text;
    EXPECT_TRUE(has(o.stderr_text, "nicht gespeichert werden: nuppel.npl und " +
                                       (dir.root() / "nuppel.npl").string() + ""))
        << o.stderr_text;
    EXPECT_EQ(dir.read("nuppel.npl"), home);
    EXPECT_EQ(dir.read_root("nuppel.npl"), root);
    EXPECT_TRUE(no_temporaries(dir));
    // With room again the same pet goes on.
    Outcome next = testing_support::run_nuppel(dir, kFeedAndLeave, "2026-12-23 11:00:00");
    EXPECT_EQ(next.exit_status, 0) << next.stderr_text;
    auto lines = testing_support::record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "8");
    EXPECT_EQ(lines[7], "65");
}

TEST(FullDisk, FirstStartThatCannotInstallHatchesNothingAndSaysSo) {
    GameDir dir;
    Outcome o = testing_support::run_nuppel_on_full_disk(dir, kFeedAndLeave, 4);
    EXPECT_EQ(o.exit_status, 1) << o.stderr_text;
    EXPECT_TRUE(has(o.stderr_text, "kann sich hier nicht einrichten")) << o.stderr_text;
    EXPECT_FALSE(dir.exists("geboren.npl"));
    EXPECT_FALSE(dir.exists("nuppel.npl"));
}

TEST(ReadOnlyGameDirectory, StartIsRefusedInOneLineAndTheRecordStays) {
    GameDir dir;
    living_pet(dir);
    std::string home = dir.read("nuppel.npl");
    std::string root = dir.read_root("nuppel.npl");
    GameDir elsewhere;  // for the script and stderr, which the game directory cannot take
    elsewhere.write("s.txt", kFeedAndLeave);
    int status = -1;
    {
        ReadOnlyFolder ro(dir.home());
        if (!ro.ok()) GTEST_SKIP() << "no read-only folder can be made here";
        int pid =
            testing_support::start_program(elsewhere,
                                           {testing_support::bin_path("nuppel"), "--headless",
                                            "--script", (elsewhere.home() / "s.txt").string()},
                                           {"NUPPEL_HOME=" + dir.home().string()});
        ASSERT_GT(pid, 0);
        status = testing_support::wait_program(pid, 60);
    }
    std::string err = elsewhere.read("stderr.txt");
    EXPECT_EQ(status, 1) << err;
    EXPECT_TRUE(has(err, "Spielverzeichnis nicht nutzbar")) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_EQ(dir.read("nuppel.npl"), home);
    EXPECT_EQ(dir.read_root("nuppel.npl"), root);
}

TEST(ReadOnlyGameDirectory, TurningReadOnlyDuringTheRunKeepsTheLastSaveAndSaysSo) {
    GameDir dir;
    living_pet(dir);
    GameDir elsewhere;
    elsewhere.write("s.txt", "key SPACE\nwait 100000\n");
    testing_support::StartedGame game(testing_support::start_program(
        elsewhere,
        {testing_support::bin_path("nuppel"), "--headless", "--start", "2026-12-23 10:00:00",
         "--script", (elsewhere.home() / "s.txt").string(), "--timeout", "100000"},
        {"NUPPEL_HOME=" + dir.home().string()}));
    ASSERT_GT(game.pid(), 0);
    ASSERT_TRUE(
        testing_support::wait_until([&] { return dir.read("titel.npl") == "\"nein\"\r\n"; }, 20));
    std::string home, root;
    int status = -1;
    {
        ReadOnlyFolder ro_home(dir.home());
        ReadOnlyFolder ro_root(dir.root());
        if (!ro_home.ok() || !ro_root.ok()) GTEST_SKIP() << "no read-only folder can be made here";
        home = dir.read("nuppel.npl");
        root = dir.read_root("nuppel.npl");
        kill(game.pid(), SIGTERM);
        status = game.wait();
    }
    std::string err = elsewhere.read("stderr.txt");
    EXPECT_EQ(status, 1) << err;
    EXPECT_TRUE(has(err, "nicht gespeichert werden: nuppel.npl und " +
                             (dir.root() / "nuppel.npl").string() + ""))
        << err;
    EXPECT_EQ(dir.read("nuppel.npl"), home) << "the last save before, whole";
    EXPECT_EQ(dir.read_root("nuppel.npl"), root);
    EXPECT_EQ(testing_support::pet_lines(home).size(), 12u);
}
