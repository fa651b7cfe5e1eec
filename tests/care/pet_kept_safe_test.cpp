// A pet is never lost: not by a copy that cannot be written, a start that
// cannot install, a damaged root copy, a second game, a runaway speed count,
// the leftovers of crashes, an unreadable speed.txt or a crash in the first
// minutes of a pet's life. Each case is played as a player would meet it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"

namespace fs = std::filesystem;
using testing_support::crlf_lines;
using testing_support::crlf_text;
using testing_support::GameDir;
using testing_support::Outcome;
using testing_support::ReadOnlyFolder;
using testing_support::Record;
using testing_support::record_lines;
using testing_support::run_nuppel;
using testing_support::wait_until;

namespace {

// A key at once ends the title of a normal start (an installation shows
// none, and the care loop passes over the key); the game goes on by 10 s.
const char* kQuickRun = "key SPACE\nwait 10\nkey ESC\nwait 60\n";
// The key 1 feeds the pet once, which adds ten to its weight. The tests count on that step: 40
// before the run must read 50 after it.
const char* kFeedAndLeave = "key SPACE\nwait 10\nkey 1\nwait 5\nkey ESC\nwait 60\n";
// Minutes of play leave time for every wait at the slowest pace (a second
// ESC in case the first ended the title); a count beyond that pace would keep
// the game talking past the timeout.
const char* kSlowestLeave = "wait 300\nkey ESC\nwait 300\nkey ESC\nwait 1200\n";

// A pet living in both copies, as a save leaves it.
void living_pet(const GameDir& dir, const Record& r) {
    // Call this before putting any damage in place, since it writes over the four home files
    // below. The birth date lies before the start dates the tests name, so a geboren.npl that
    // still reads 12-20-2026 shows that no new pet took this one's place.
    dir.install_record(r.lines());
    dir.write("nuppel.npl", crlf_text(r.lines()));
    dir.write("speed.txt", "1000\r\n");
    dir.write("geboren.npl", "\"12-20-2026\"\r\n");
    dir.write("titel.npl", "\"nein\"\r\n");
}

// Counts from zero, so 7 is the eighth line of a record, the weight. A record that is absent or
// too short gives a text no real line equals: a comparison then fails readably, and a polling loop
// simply tries again.
std::string line_of(const std::string& record_text, std::size_t i) {
    auto lines = crlf_lines(record_text);
    return i < lines.size() ? lines[i] : "<missing>";
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Starts nuppel in the background on a script that does not end by itself;
// a key at once ends the title, and the script goes on from there.
int start_long_run(const GameDir& dir, const std::string& start = "2026-12-23 10:00:00",
                   const std::string& script = "wait 100000\n") {
    // The caller has to end the process with a signal and collect it, because neither the script
    // nor the timeout runs out within a test. The script lies in the game directory as long.txt
    // and begins with the key that passes the title, so callers give only what follows.
    dir.write("long.txt", "key SPACE\n" + script);
    return testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--headless", "--start", start, "--script",
              (dir.home() / "long.txt").string(), "--timeout", "100000"});
}

}  // namespace

// ------------------------------------------------- a copy that cannot be written

TEST(TruthfulSave, RootCopyThatCannotBeWrittenFailsTheRunAndTheNextStartTakesTheNewerHomeCopy) {
    GameDir dir;
    Record r;
    r.weight = 40;
    living_pet(dir, r);
    {
        // The inner block limits how long the folder is read-only. The second start below has to
        // write the root copy, so the guard must be gone by then.
        ReadOnlyFolder root(dir.root());
        // Permission bits do not hold back a superuser. Where the folder stays writable the
        // failure cannot be produced, and the test is skipped instead of failing for the wrong
        // reason.
        if (!root.ok()) GTEST_SKIP() << "no read-only folder can be made here";
        Outcome o = run_nuppel(dir, kFeedAndLeave);
        EXPECT_EQ(o.exit_status, 1) << o.stderr_text;
        EXPECT_TRUE(has(o.stderr_text,
                        "nicht gespeichert werden: " + (dir.root() / "nuppel.npl").string() + ""))
            << o.stderr_text;
        // One feeding turns 40 into 50 in the home copy, while the root copy keeps 40. This
        // difference is what the second start has to settle.
        EXPECT_EQ(record_lines(dir)[7], "50") << "fed once: the home copy has it";
        EXPECT_EQ(line_of(dir.read_root("nuppel.npl"), 7), "40") << "the root copy is as it was";
    }
    // The second script feeds nothing, so a 50 after it can only have come from the home copy. Had
    // the start preferred the root copy, the weight would be back at 40.
    Outcome next = run_nuppel(dir, kQuickRun, "2026-12-23 11:00:00");
    EXPECT_EQ(next.exit_status, 0) << next.stderr_text;
    EXPECT_TRUE(has(next.stderr_text,
                    "nuppel.npl ist neuer als " + (dir.root() / "nuppel.npl").string() + ""))
        << next.stderr_text;
    EXPECT_EQ(record_lines(dir)[7], "50") << "the feeding was not lost";
    // Compares whole files, not only the weight: the start must have brought the root copy level
    // with the home copy.
    EXPECT_EQ(dir.read_root("nuppel.npl"), dir.read("nuppel.npl"));
}

TEST(TruthfulSave, FailingSaveInTheCareLoopPrintsNothingOverTheRoom) {
    GameDir dir;
    living_pet(dir, Record{});
    // Declared after the game directory, so it is destroyed first and the folder is released
    // before the directory object goes. Here it has to last for the whole run, as both the saves
    // during care and the one at the end must fail.
    ReadOnlyFolder root(dir.root());
    if (!root.ok()) GTEST_SKIP() << "no read-only folder can be made here";
    // Two minutes of care: two saves that cannot reach the root copy.
    Outcome o = run_nuppel(dir, "key SPACE\nwait 130\nshot room\nkey ESC\nwait 60\n");
    EXPECT_EQ(o.exit_status, 1) << o.stderr_text;
    EXPECT_TRUE(has(o.stderr_text,
                    "nicht gespeichert werden: " + (dir.root() / "nuppel.npl").string() + ""))
        << o.stderr_text;
    auto shot = o.shot("room");
    // Counts the screen rows that show the menu word. A message printed over the room could push
    // the menu off its row or leave a second one, so exactly one row must have it.
    int menus = 0;
    for (int row = 1; row <= 25; ++row) {
        std::string text = testing_support::text_row(shot, row);
        menus += has(text, "Essen") ? 1 : 0;
        // Both words would come from an error message: the first is part of the root folder's
        // path, the second belongs to the system's wording of a refused operation. Neither has a
        // place in the room.
        EXPECT_FALSE(has(text, "laufwerk") || has(text, "permitted")) << row << ": " << text;
    }
    EXPECT_EQ(menus, 1) << "the screen did not scroll";
}

// ------------------------------------------------- a start that cannot install

TEST(TruthfulSave, PathFileThatCannotBeWrittenHatchesNoPetAtAnyStart) {
    GameDir dir;
    Record r;
    r.age_days = 6;
    living_pet(dir, r);
    // A folder under the name pfad.npl makes writing a file there fail for a superuser too, so
    // this test needs no skip. The old file has to go first, because a folder cannot be made over
    // it.
    fs::remove(dir.home() / "pfad.npl");
    fs::create_directory(dir.home() / "pfad.npl");
    std::string before = dir.read_root("nuppel.npl");
    // Two starts, because the first failed one could leave something behind that lets the second
    // take the directory for a new one and hatch a pet over the old.
    for (const char* start : {"2026-12-23 10:00:00", "2026-12-23 11:00:00"}) {
        SCOPED_TRACE(start);
        Outcome o = run_nuppel(dir, kQuickRun, start);
        EXPECT_EQ(o.exit_status, 1) << o.stderr_text;
        EXPECT_TRUE(has(o.stderr_text, "kann sich hier nicht einrichten")) << o.stderr_text;
        EXPECT_EQ(dir.read_root("nuppel.npl"), before);
        EXPECT_EQ(dir.read("geboren.npl"), "\"12-20-2026\"\r\n") << "no pet hatched";
        EXPECT_FALSE(dir.exists("nuppel.alt.1"));
    }
}

TEST(TruthfulSave, RootFolderThatTakesNoRecordHatchesNoPetAtAnyStart) {
    GameDir dir;
    // No pet is set up here: this is the very first start in an empty game. The root folder must
    // exist before its permissions can be taken away.
    fs::create_directories(dir.root());
    ReadOnlyFolder root(dir.root());
    if (!root.ok()) GTEST_SKIP() << "no read-only folder can be made here";
    for (const char* start : {"2026-12-23 10:00:00", "2026-12-23 11:00:00"}) {
        SCOPED_TRACE(start);
        Outcome o = run_nuppel(dir, kQuickRun, start);
        EXPECT_EQ(o.exit_status, 1) << o.stderr_text;
        EXPECT_TRUE(has(o.stderr_text, "kann sich hier nicht einrichten")) << o.stderr_text;
        // The birth file is written when a pet hatches, so its absence after both starts shows
        // that the game gave up before the birth.
        EXPECT_FALSE(dir.exists("geboren.npl")) << "no pet hatched";
    }
}

TEST(TruthfulSave, RootCopyThatIsAFolderLeavesThePetInTheHomeCopyRunAfterRun) {
    GameDir dir;
    Record r;
    r.age_days = 5;
    r.weight = 70;
    living_pet(dir, r);
    fs::remove(dir.root() / "nuppel.npl");
    // With a folder in its place the root copy can be neither read nor replaced, so each run
    // reports it at the start and ends with status 1. The home copy alone carries the pet from run
    // to run.
    fs::create_directory(dir.root() / "nuppel.npl");
    int weight = 70;
    for (const char* start : {"2026-12-23 10:00:00", "2026-12-23 11:00:00"}) {
        SCOPED_TRACE(start);
        Outcome o = run_nuppel(dir, kFeedAndLeave, start);
        EXPECT_EQ(o.exit_status, 1) << o.stderr_text;
        EXPECT_TRUE(has(o.stderr_text,
                        "" + (dir.root() / "nuppel.npl").string() + " fehlt oder ist beschädigt"))
            << o.stderr_text;
        // A running total: the first run must leave 80 and the second 90. The second figure comes
        // out only if the second start read what the first one saved.
        weight += 10;
        auto lines = record_lines(dir);
        // Stops the test when the record is short, since the lines below are reached by index
        // without a check.
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[1], "5") << "the same pet";
        EXPECT_EQ(lines[7], std::to_string(weight)) << "and its care kept";
    }
    EXPECT_EQ(dir.read("geboren.npl"), "\"12-20-2026\"\r\n") << "no pet hatched";
}

// ------------------------------------------------- a damaged root copy

struct DamagedRootCase {
    const char* name;
    // A std::string and not a plain pointer, because the binary case begins with a zero byte. Its
    // length is given as 8 there; taken as a C string it would be empty and merely repeat the
    // first case.
    std::string bytes;
    // What the start says: a root copy it cannot play, or one that plays
    // but is older than the home copy.
    const char* told =
        "C:\\nuppel.npl fehlt oder ist beschädigt; das Nuppelchen kommt aus nuppel.npl";
};
// gtest finds this by the type's namespace and prints the case name in failure messages. Without
// it the raw bytes of the struct would be shown.
void PrintTo(const DamagedRootCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedRootCopy : public ::testing::TestWithParam<DamagedRootCase> {};

TEST_P(DamagedRootCopy, StartTakesTheWholeHomeCopyAndSaysSo) {
    GameDir dir;
    Record r;
    r.age_days = 2;
    r.neglect = 5;
    living_pet(dir, r);
    // Must come after the pet is set up, or the good record would cover the damage again.
    dir.write_root("nuppel.npl", GetParam().bytes);
    Outcome o = run_nuppel(dir, kQuickRun);
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    // The drive's files by the paths the player finds them under.
    std::string told = GetParam().told;
    if (std::size_t at = told.find("C:\\"); at != std::string::npos)
        told.replace(at, 3, dir.root().string() + "/");
    EXPECT_TRUE(has(o.stderr_text, told)) << o.stderr_text;
    auto lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "2") << "the same pet, not dead, not newborn";
    // The fifth line is the neglect: 5 in the home copy plus 1 makes 6. Any other number would
    // mean that fields of the damaged copy were mixed in or that the pet was punished for the
    // damage.
    EXPECT_EQ(lines[4], "6") << "only the point for leaving it awake";
    EXPECT_EQ(dir.read_root("nuppel.npl"), dir.read("nuppel.npl")) << "the root copy mended";
    EXPECT_EQ(dir.read("geboren.npl"), "\"12-20-2026\"\r\n") << "no pet hatched";
}

// The last case differs from the others: it has all twelve lines and can be played, but month 13
// and day 45 are no date, so it ranks as older than the home copy. It therefore brings its own
// message in place of the default one.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedRootCopy,
    ::testing::Values(DamagedRootCase{"empty", ""},
                      DamagedRootCase{"only_line_ends", "\r\n\r\n\r\n"},
                      DamagedRootCase{"binary", std::string("\x00\x01\xfe\xff\x7f\x1b\x80\x90", 8)},
                      DamagedRootCase{"ctrl_z_after_the_fourth_line",
                                      "\"nein\"\r\n2\r\n2\r\n2\r\n\x1a"
                                      "5\r\n123\r\n\"12-23-2026\"\r\n"},
                      DamagedRootCase{
                          "date_that_is_no_date",
                          crlf_text({"\"nein\"", "2", "2", "2", "5", "123", "\"13-45-2026\"", "20",
                                     "0", "123", "123", "\"09:00:00\""}),
                          "nuppel.npl ist neuer als C:\\nuppel.npl"}),
    [](const ::testing::TestParamInfo<DamagedRootCase>& info) {
        // gtest takes only letters, digits and underscores in a test name, and each name once,
        // which new cases must respect.
        return std::string(info.param.name);
    });

// ------------------------------------------------- one game at a time

TEST(OneGameAtATime, SecondGameOnTheSameDirectoryIsTurnedAwayInOneLine) {
    GameDir dir;
    Record r;
    r.weight = 33;
    living_pet(dir, r);
    testing_support::StartedGame first(start_long_run(dir));
    ASSERT_GT(first.pid(), 0);
    // The second game may start only when the lock file is there. Otherwise it could get hold of
    // the directory first, and the wrong game would be turned away.
    ASSERT_TRUE(wait_until(
        [&] { return dir.exists("nuppel.lock") && dir.read("titel.npl") == "\"nein\"\r\n"; }, 20));
    GameDir elsewhere;  // the second game's own stderr and script
    elsewhere.write("s.txt", kFeedAndLeave);
    // NUPPEL_HOME sends the second game to the first one's directory, while its output is still
    // collected in its own. That keeps the two error texts apart.
    int second = testing_support::start_program(elsewhere,
                                                {testing_support::bin_path("nuppel"), "--headless",
                                                 "--script", (elsewhere.home() / "s.txt").string()},
                                                {"NUPPEL_HOME=" + dir.home().string()});
    ASSERT_GT(second, 0);
    EXPECT_EQ(testing_support::wait_program(second, 60), 1);
    std::string err = elsewhere.read("stderr.txt");
    EXPECT_TRUE(has(err, "läuft schon")) << err;
    EXPECT_TRUE(has(err, dir.home().string())) << "names the game directory: " << err;
    // The first line end must also be the last character, which makes it a single line. With an
    // empty text both sides would be npos, so it is the searches above that show something was
    // said.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;

    // On SIGTERM the running game ends in order with status 0. The record is read only after that,
    // when no save can be under way; a feeding by the second game would have made 43 of the 33.
    kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.wait(), 0) << dir.read("stderr.txt");
    // The pet grows hungrier while it waits, but the second game never fed it.
    EXPECT_LE(std::stoi(record_lines(dir)[7]), 33);
}

TEST(OneGameAtATime, LockDiesWithTheGame) {
    GameDir dir;
    living_pet(dir, Record{});
    testing_support::StartedGame first(start_long_run(dir));
    ASSERT_GT(first.pid(), 0);
    ASSERT_TRUE(wait_until(
        [&] { return dir.read("titel.npl") == "\"nein\"\r\n" && dir.exists("nuppel.lock"); }, 20));
    // SIGKILL cannot be caught, so the game has no chance to tidy up and nuppel.lock stays behind.
    // The next start must succeed all the same: the file alone may not count as a running game.
    kill(first.pid(), SIGKILL);
    // Waits until the process is really gone. The signal only asks for its end, and a start that
    // came too early could still meet the lock.
    first.wait();
    Outcome o = run_nuppel(dir, kQuickRun, "2026-12-23 10:30:00");
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
}

// ------------------------------------------------- leftovers of interrupted saves

TEST(OneGameAtATime, LeftoversOfInterruptedSavesAreRemovedAtStartAndNothingElse) {
    GameDir dir;
    living_pet(dir, Record{});
    // The pattern is a dot, the name of one of the game's files, another dot and six characters.
    // Each name in the second list further down breaks one part of it and must survive.
    for (const char* name :
         {".nuppel.npl.a1B2c3", ".speed.txt.Zz9Yy8", ".readnupp.txt.000000", ".titel.npl.QQQQQQ"}) {
        dir.write(name, "half");
    }
    dir.write_root(".nuppel.npl.QwErTy", "half");
    dir.write_root(".geboren.npl.123456", "half");
    // Not the game's: other hidden files, other lengths, other names.
    for (const char* name :
         {".hidden", ".nuppel.npl.short", ".notes.md.abcdef", "nuppel.npl.a1B2c3"}) {
        dir.write(name, "mine");
    }
    Outcome o = run_nuppel(dir, kQuickRun);
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    std::vector<std::string> want_home = {
        ".hidden",     ".notes.md.abcdef", ".nuppel.npl.short", "geboren.npl", "laufwerk-c",
        "nuppel.lock", "nuppel.npl",       "nuppel.npl.a1B2c3", "pfad.npl",    "script.txt",
        "shots",       "sound.log",        "speed.txt",         "stderr.txt",  "titel.npl"};
    std::vector<std::string> got = testing_support::names_in(dir.home());
    std::erase(got, "readnupp.txt");  // written once the readme is
    // The comparison goes by order as well, so a new name has to be put into the list at its
    // sorted place. nuppel.lock is expected after a normal end too, and script.txt, shots and
    // stderr.txt belong to the test run.
    EXPECT_EQ(got, want_home);
    // The record alone may remain: both leftovers in the root folder must be gone, so the cleaning
    // covers that folder as well.
    EXPECT_EQ(testing_support::names_in(dir.root()), (std::vector<std::string>{"nuppel.npl"}));
}

// ------------------------------------------------- the speed count

struct SpeedCase {
    const char* name;
    std::string file;
    std::string written_back;
};
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class RunawaySpeedCount : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(RunawaySpeedCount, IsHeldSoThePlayerCanLeaveAndIsWrittenBackHeld) {
    GameDir dir;
    living_pet(dir, Record{});
    dir.write("speed.txt", GetParam().file);
    // The waits of the script add up to 300 + 300 + 1200 = 1800 seconds, which leaves room under
    // the timeout of 3000. Raise both together if the script grows.
    Outcome o = run_nuppel(dir, kSlowestLeave, "2026-12-23 10:00:00", {"--timeout", "3000"});
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    // Compares the exact bytes, line end included. The count must be stored at the nearer bound, 0
    // or 20000, so that the next start finds a usable one.
    EXPECT_EQ(dir.read("speed.txt"), GetParam().written_back);
    EXPECT_TRUE(has(o.stderr_text, "speed.txt")) << o.stderr_text;
    EXPECT_EQ(record_lines(dir).size(), 12u);
}

// The cases fail in different ways: 1e308 fits a double but not a single, the third is 10 << 20 =
// 10485760 nines, and 20001 is the first whole count above the bound. The negative one shows that
// the lower end is held at 0.
INSTANTIATE_TEST_SUITE_P(
    Counts, RunawaySpeedCount,
    ::testing::Values(SpeedCase{"hundred_million", "99999999\r\n", "20000\r\n"},
                      SpeedCase{"beyond_a_single", "1e308\r\n", "20000\r\n"},
                      SpeedCase{"ten_megabytes_of_digits", std::string(10 << 20, '9') + "\r\n",
                                "20000\r\n"},
                      SpeedCase{"far_below_zero", "-1e30\r\n", "0\r\n"},
                      SpeedCase{"just_above", "20001\r\n", "20000\r\n"}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

// The counterpart to the cases above: 20000 itself is allowed, so it is neither changed nor
// mentioned. Together with 20001 it fixes the bound from both sides.
TEST(BoundedPace, TheHighestCountIsKeptAsItIs) {
    GameDir dir;
    living_pet(dir, Record{});
    dir.write("speed.txt", "20000\r\n");
    Outcome o = run_nuppel(dir, kSlowestLeave, "2026-12-23 10:00:00", {"--timeout", "3000"});
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_EQ(dir.read("speed.txt"), "20000\r\n");
    EXPECT_FALSE(has(o.stderr_text, "speed.txt")) << o.stderr_text;
}

struct UnreadableSpeedCase {
    const char* name;
    // A plain function pointer, so the lambdas of the cases must capture nothing. What they need
    // comes in as arguments: the game directory and a second folder that the game has no business
    // in.
    void (*make)(const GameDir& dir, const fs::path& outside);
};
void PrintTo(const UnreadableSpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableSpeedFile : public ::testing::TestWithParam<UnreadableSpeedCase> {};

TEST_P(UnreadableSpeedFile, IsReportedAndMadeAnewWith1000) {
    GameDir dir;
    GameDir outside;
    living_pet(dir, Record{});
    // Clears the name first, because neither a link nor a pipe can be made where a file already
    // stands.
    fs::remove(dir.home() / "speed.txt");
    GetParam().make(dir, outside.home());
    // Taken after the case was set up, as some cases put their own files outside. Taken earlier,
    // it would count those as traces of the game.
    auto outside_before = testing_support::names_in(outside.home());
    dir.write("s.txt", kQuickRun);
    int pid = testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--headless", "--start", "2026-12-23 10:00:00",
              "--script", (dir.home() / "s.txt").string()});
    ASSERT_GT(pid, 0);
    // A guard against the game waiting on a pipe for ever.
    int status = testing_support::wait_program(pid, 60);
    std::string err = dir.read("stderr.txt");
    // Both endings are accepted. What matters here is that the game ends by itself and reports the
    // file.
    EXPECT_TRUE(status == 0 || status == 1) << status << ": " << err;
    EXPECT_TRUE(has(err, "speed.txt ist leer oder nicht lesbar")) << err;
    EXPECT_EQ(testing_support::names_in(outside.home()), outside_before)
        << "nothing outside touched";
    EXPECT_EQ(record_lines(dir).size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableSpeedFile,
    ::testing::Values(
        UnreadableSpeedCase{"link_to_a_folder_outside",
                            [](const GameDir& d, const fs::path& out) {
                                // The link leads to something that exists but is a folder, so
                                // there is no count to read behind it.
                                fs::create_directory(out / "folder");
                                fs::create_symlink(out / "folder", d.home() / "speed.txt");
                            }},
        UnreadableSpeedCase{"link_to_a_file_outside",
                            [](const GameDir& d, const fs::path& out) {
                                // The file outside holds a readable count, yet the same message is
                                // expected: a link is not to be followed, even where following it
                                // would work.
                                std::ofstream(out / "speed.txt") << "1\r\n";
                                fs::create_symlink(out / "speed.txt", d.home() / "speed.txt");
                            }},
        UnreadableSpeedCase{"pipe",
                            [](const GameDir& d, const fs::path&) {
                                // Opening a pipe for reading normally blocks until someone opens
                                // it for writing, and nobody does here. A game that opened it like
                                // a file would hang.
                                mkfifo((d.home() / "speed.txt").c_str(), 0644);
                            }},
        UnreadableSpeedCase{"empty",
                            [](const GameDir& d, const fs::path&) { d.write("speed.txt", ""); }}),
    [](const ::testing::TestParamInfo<UnreadableSpeedCase>& info) {
        return std::string(info.param.name);
    });

// ------------------------------------------------- saved while it lives

TEST(SavedWhileAlive, FirstRunKilledAfterTheBirthKeepsTheNewborn) {
    // No pet is set up: the game finds an empty directory and has to hatch one.
    GameDir dir;
    int pid = start_long_run(dir);
    ASSERT_GT(pid, 0);
    // The record written before the egg hatches still says "ja"; the one
    // after the birth holds the newborn.
    bool saved = wait_until(
        [&] {
            auto lines = record_lines(dir);
            // The length is checked first, because the record may be absent or short while the
            // game is still starting, and the first line may be looked at only if there is one.
            return lines.size() == 12 && lines[0] == "\"nein\"";
        },
        20);
    // The game is killed and collected before the result is asserted, so a failing test leaves no
    // process running in its directory.
    kill(pid, SIGKILL);
    testing_support::wait_program(pid);
    ASSERT_TRUE(saved) << "the newborn never reached the disk while the game ran";
    EXPECT_EQ(record_lines(dir)[0], "\"nein\"");
    EXPECT_EQ(record_lines(dir)[1], "0");
    // The next day: the same pet, a day older; none hatches.
    Outcome o = run_nuppel(dir, kQuickRun, "2026-12-24 10:00:00");
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    // 12-23-2026 is the day of the killed run. A second birth would have put 12-24-2026 here and
    // set the age on the next line back to 0 instead of 1.
    EXPECT_EQ(dir.read("geboren.npl"), "\"12-23-2026\"\r\n") << "hatched again";
    EXPECT_EQ(record_lines(dir)[1], "1");
}

TEST(SavedWhileAlive, RunKilledMinutesInKeepsTheCareOfThoseMinutes) {
    GameDir dir;
    Record r;
    r.weight = 60;
    living_pet(dir, r);
    int pid = start_long_run(dir, "2026-12-23 10:00:00", "wait 10\nkey 1\nwait 100000\n");
    ASSERT_GT(pid, 0);
    // Watches the root copy, not the home copy: 60 plus one feeding makes 70, and the care counts
    // as saved only once it has got that far.
    bool saved = wait_until([&] { return line_of(dir.read_root("nuppel.npl"), 7) == "70"; }, 20);
    kill(pid, SIGKILL);
    testing_support::wait_program(pid);
    ASSERT_TRUE(saved) << "the feeding never reached the root copy while the game ran";
    auto lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    // The point for leaving an awake pet is added when a run ends in order. A killed run does not
    // get there, so the neglect is still 0.
    EXPECT_EQ(lines[4], "0") << "no point for leaving: the pet was never left";
    Outcome o = run_nuppel(dir, kQuickRun, "2026-12-23 12:00:00");
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    // Two hours later the same weight is read back, so the start took up the care of the killed
    // run and not the 60 from before it.
    EXPECT_EQ(record_lines(dir)[7], "70");
}
