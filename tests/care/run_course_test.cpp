// Whole runs of the game through the headless frontend: the three courses
// of a start, the files they leave, and what happens to damaged files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"

using testing_support::GameDir;
using testing_support::has;
using testing_support::Outcome;
using testing_support::Record;
using testing_support::record_lines;
using testing_support::run_nuppel;

namespace {

// The first key ends the title at its chick (a first start has no title
// and ignores it); ESC ends the care loop.
const char* kQuickRun = "key SPACE\nwait 30\nkey ESC\nwait 30\n";

}  // namespace

// Starts from a directory without pfad.npl, which is what sends a start into the installation. The
// expected dates and times come from the default start moment, 2026-12-23 10:00.
TEST(RunCourse, FirstStartInstallsAndHatchesAPet) {
    GameDir dir;
    Outcome o = run_nuppel(dir, kQuickRun);
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_EQ(dir.read("pfad.npl"), dir.home().string() + "\r\n");
    EXPECT_EQ(dir.read("speed.txt"), "1000\r\n");
    EXPECT_EQ(dir.read("geboren.npl"), "\"12-23-2026\"\r\n");
    EXPECT_EQ(dir.read_root("geboren.npl"), "\"12-23-2026\"\r\n");
    // No title on the very first start.
    EXPECT_FALSE(dir.exists("titel.npl"));

    // The save number that follows in the file is not among these lines, hence twelve and not
    // thirteen. Strings keep their quotes, numbers have none.
    auto lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "\"nein\"");
    EXPECT_EQ(lines[1], "0");
    EXPECT_EQ(lines[5], "123");
    EXPECT_EQ(lines[6], "\"12-23-2026\"");
    EXPECT_EQ(lines[9], "123");
    EXPECT_EQ(lines[10], "123");
    // Eight characters of time and two quotes. Only the hour and minute are compared below,
    // because the seconds depend on how far the run got before it saved.
    ASSERT_EQ(lines[11].size(), 10u);
    EXPECT_EQ(lines[11].substr(0, 7), "\"10:00:");
    EXPECT_EQ(dir.read_root("nuppel.npl"), dir.read("nuppel.npl"));
}

TEST(RunCourse, SecondStartLoadsTheRootCopyAndShowsTheTitle) {
    GameDir dir;
    ASSERT_EQ(run_nuppel(dir, kQuickRun).exit_status, 0);
    // A marker: a hatch would write 12-23-2026 over it, so finding the old date afterwards proves
    // that no pet was born.
    dir.write("geboren.npl", "\"01-01-2000\"\r\n");
    // The working copy is not what a start reads.
    dir.write("nuppel.npl", "\"ja\"\r\n");
    Outcome o = run_nuppel(dir, kQuickRun, "2026-12-23 11:00:00");
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_EQ(dir.read("geboren.npl"), "\"01-01-2000\"\r\n")
        << "no pet may hatch on a normal start";
    EXPECT_EQ(dir.read("titel.npl"), "\"nein\"\r\n");
    // A rebirth would end with "nein" as well, so this line tells only together with the untouched
    // birth date above.
    EXPECT_EQ(record_lines(dir)[0], "\"nein\"");
}

// Only speed.txt is missing here. The file comes back with the same 1000 an installation writes,
// and the absent geboren.npl shows that the repair did not turn into an installation or a hatch.
TEST(RunCourse, MissingSpeedFileIsMadeAgain) {
    GameDir dir;
    dir.install_record(Record{}.lines());
    Outcome o = run_nuppel(dir, kQuickRun);
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_EQ(dir.read("speed.txt"), "1000\r\n");
    EXPECT_FALSE(dir.exists("geboren.npl"));
}

TEST(RunCourse, SpeedCountIsKeptAcrossRuns) {
    GameDir dir;
    dir.install_record(Record{}.lines());
    // Neither the default 1000 nor a whole number, so both a reset and a rounding on the way
    // through would show.
    dir.write("speed.txt", "250.5\r\n");
    ASSERT_EQ(run_nuppel(dir, kQuickRun).exit_status, 0);
    EXPECT_EQ(dir.read("speed.txt"), "250.5\r\n");
}

// The third course combines the other two: the title is shown, as on a normal start, and a pet
// hatches, as on a first one. So both titel.npl and geboren.npl must be there afterwards.
TEST(RunCourse, RootCopyOfJaAloneGivesARebirthAfterTheTitle) {
    GameDir dir;
    dir.install_record({"\"ja\""});
    dir.write("speed.txt", "1000\r\n");
    Outcome o = run_nuppel(dir, kQuickRun);
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_EQ(dir.read("titel.npl"), "\"nein\"\r\n");
    EXPECT_EQ(dir.read("geboren.npl"), "\"12-23-2026\"\r\n");
    auto lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "\"nein\"");
    EXPECT_EQ(lines[1], "0");
}

TEST(RunCourse, LostPathFileReinstallsButSetsTheOldPetAside) {
    GameDir dir;
    auto old = Record{};
    // Age 9 marks the old pet; the newborn has age 0, so the two records can be told apart in
    // whichever file they end up.
    old.age_days = 9;
    dir.install_record(old.lines());
    dir.write("nuppel.npl", dir.read_root("nuppel.npl"));
    // Without the path file the start takes the installation course, although both copies of the
    // record are whole.
    std::remove((dir.home() / "pfad.npl").c_str());
    Outcome o = run_nuppel(dir, kQuickRun);
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_EQ(record_lines(dir)[1], "0") << "a new pet hatched";
    // The line ends around the 9 make it match a complete line only, not a digit inside a longer
    // number. Both folders must keep their copy under the same number.
    EXPECT_NE(dir.read("nuppel.alt.1").find("\r\n9\r\n"), std::string::npos);
    EXPECT_NE(dir.read_root("nuppel.alt.1").find("\r\n9\r\n"), std::string::npos);
    EXPECT_NE(o.stderr_text.find("nuppel.alt.1"), std::string::npos);
}

TEST(RunCourse, LeavingAnAwakePetCostsANeglectPointAndASleepingOneNone) {
    // A value of 3 in asleep is the sleeping pet, 123 the awake one. Leaving adds one point to the
    // awake pet, 10 to 11 and 58 to 59, while the sleeping one stays at 10.
    struct Case {
        int asleep, neglect_before, neglect_after;
    };
    // A pet asleep since 09:00 sleeps on at 10:00 the same day.
    for (Case c : {Case{123, 10, 11}, Case{3, 10, 10}, Case{123, 58, 59}}) {
        GameDir dir;
        Record r;
        r.asleep = c.asleep;
        r.lights_out = c.asleep;
        r.neglect = c.neglect_before;
        dir.install_record(r.lines());
        // Leaves after a short wait, so that little besides the leaving itself can change the
        // neglect.
        Outcome o = run_nuppel(dir, "key SPACE\nwait 5\nkey ESC\nwait 30\n");
        ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
        auto lines = record_lines(dir);
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[4], std::to_string(c.neglect_after)) << "asleep " << c.asleep;
        // The run starts at 10:00, so a save that stamped the current time would show here as a
        // changed line.
        if (c.asleep == 3) {
            EXPECT_EQ(lines[11], "\"09:00:00\"") << "a sleeping pet keeps its saved time";
        }
    }
}

TEST(RunCourse, DamagedRecordsNeverCrashTheGame) {
    struct Case {
        const char* what;
        std::string root_copy;
        std::string age_after;  // line 2 of the saved record
        bool whole;             // else kept aside and a new pet hatches
    };
    // A whole record (twelve fields, a real date and time) with some lines
    // put in place of its own.
    auto whole_with = [](std::vector<std::pair<int, std::string>> lines,
                         const std::string& tail = "") {
        auto rec = Record{}.lines();
        for (auto& [i, text] : lines) rec[static_cast<std::size_t>(i)] = text;
        std::string s;
        for (const auto& l : rec) s += l + "\r\n";
        return s + tail;
    };
    std::string overlong(100000, 'x');
    std::string huge;
    for (int i = 0; i < 300000; ++i) huge += "7\r\n";
    // An age of 99999 is held at 32767, the largest signed 16-bit value. Halves go to the even
    // neighbour: 2.5 becomes 2 and 3.5 becomes 4. The binary case gives its length, since the
    // string would otherwise end at the zero byte; 16 bytes reach up to the 3, without its line
    // end.
    std::vector<Case> cases = {
        {"numbers beyond 16 bits", whole_with({{1, "99999"}, {2, "-99999"}, {3, "1e30"}, {4, "5"}}),
         "32767", true},
        {"garbage", "\"nein\"\r\nabc\r\n!!\r\n", "0", false},
        {"binary bytes", std::string("\"nein\"\r\n\x01\x02\xff\x00\x1b\r\n3\r\n", 16), "0", false},
        {"overlong line", "\"nein\"\r\n" + overlong + "\r\n", "0", false},
        {"huge file", whole_with({{1, "7"}}, huge), "7", true},
        {"halves round to even", whole_with({{1, "2.5"}}), "2", true},
        {"an unclosed quote", whole_with({{0, "\"nein"}, {1, "3.5"}}), "4", true},
    };
    for (const Case& c : cases) {
        GameDir dir;
        dir.write("pfad.npl", "C:\\NUPPEL\r\n");
        dir.write_root("nuppel.npl", c.root_copy);
        dir.write("speed.txt", "1000\r\n");
        // Such a pet may well be found dead: the n answers the gravestone question.
        Outcome o = run_nuppel(dir, "key SPACE\nwait 10\nkey ESC\nkey n\nwait 60\n");
        EXPECT_EQ(o.exit_status, 0) << c.what << ": " << o.stderr_text;
        auto lines = record_lines(dir);
        ASSERT_EQ(lines.size(), 12u) << c.what;
        // For a damaged record this is the age of the newborn that replaced it, for a whole one
        // the age as read and converted.
        EXPECT_EQ(lines[1], c.age_after) << c.what;
        if (!c.whole) {
            EXPECT_EQ(dir.read_root("nuppel.alt.1"), c.root_copy) << c.what << ": kept as it was";
            EXPECT_NE(o.stderr_text.find("nuppel.alt.1"), std::string::npos) << c.what;
        }
    }
}

TEST(RunCourse, UnusableGameDirectoryIsReportedAndNothingRuns) {
    GameDir dir;
    dir.write("a-file", "x");
    // A path that leads through a plain file cannot be created by any user, whereas a folder
    // closed by permissions would still be open to root.
    std::string not_a_dir = (dir.home() / "a-file" / "game").string();
    dir.write("s.txt", "key ESC\n");
    int pid = testing_support::start_program(dir,
                                             {testing_support::bin_path("nuppel"), "--headless",
                                              "--script", (dir.home() / "s.txt").string()},
                                             {"NUPPEL_HOME=" + not_a_dir});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(testing_support::wait_program(pid), 1);
    std::string err = dir.read("stderr.txt");
    EXPECT_NE(err.find("nuppel: "), std::string::npos) << err;
    // The first line end must also be the last character. On empty output npos would equal the
    // wrapped size() - 1 and pass, so the check for "nuppel: " before it is needed.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

TEST(RunCourse, TimeoutStopsWithStatusThreeAndStillSavesThePet) {
    GameDir dir;
    Record r;
    r.neglect = 4;
    dir.install_record(r.lines());
    // The script has no ESC, so only the timeout can end this run. Even so the pet must go through
    // the same save as on leaving.
    Outcome o = run_nuppel(dir, "wait 20\n", "2026-12-23 10:00:00", {"--timeout", "20"});
    EXPECT_EQ(o.exit_status, 3);
    EXPECT_TRUE(has(
        o.stderr_text,
        "nuppel: --timeout: das Skript ist abgearbeitet, und 20 s Maschinenzeit sind vergangen\n"))
        << o.stderr_text;
    auto lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    // A lower bound, because an awake pet in the light may gather more neglect during the 20
    // seconds: 4 before the run, plus one for leaving, plus whatever came in between.
    EXPECT_GE(std::stoi(lines[4]), 5) << "left awake: at least the leaving point";
}

TEST(RunCourse, BadCommandLinesAndScriptsGiveStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        const char* expect_in_stderr;
    };
    // An empty script means that no --script is passed, so those rows test the options alone. In
    // the row with ESCAPE the first line is valid, yet no record is left behind: the script is
    // refused before the game plays any of it.
    std::vector<Case> cases = {
        {{"--frobnicate"}, "", "unbekannte Option '--frobnicate' (siehe --help)"},
        {{"--frontend", "bogus"}, "", "unbekanntes Frontend 'bogus' (sdl, terminal oder headless)"},
        {{"--frontend=headless", "--script", "/nonexistent/s.txt"},
         "",
         "Skript /nonexistent/s.txt: fehlt"},
        {{"--headless", "--start", "2026-13-01 10:00:00"}, "", "--start braucht"},
        {{"--headless", "--timeout", "-1"}, "", "--timeout braucht Sekunden, nicht '-1'"},
        {{"--timeout", "5"}, "", "--timeout gehen nur mit --headless"},
        {{"--frontend", "terminal", "--shots", "x"}, "", "gehen nur mit --headless"},
        {{"--mute=1"}, "", "--mute nimmt keinen Wert"},
        {{"--home"}, "", "--home braucht einen Wert"},
        {{"--headless"}, "wait 1\nkey ESCAPE\n", "Zeile 2: unbekannte Taste 'ESCAPE'"},
        {{"--headless"}, "wait -3\n", "Zeile 1: wait braucht Sekunden"},
        {{"--headless"}, "shot ../escape\n", "Zeile 1: shot braucht einen schlichten Dateinamen"},
        {{"--headless"}, "jump 3\n", "Zeile 1: unbekannter Schritt 'jump'"},
    };
    for (const Case& c : cases) {
        GameDir dir;
        dir.write("s.txt", c.script);
        std::vector<std::string> argv = {testing_support::bin_path("nuppel")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        if (!c.script.empty())
            argv.insert(argv.end(), {"--script", (dir.home() / "s.txt").string()});
        Outcome o = testing_support::run_program(dir, argv);
        EXPECT_EQ(o.exit_status, 2) << c.expect_in_stderr << ": " << o.stderr_text;
        // Compares a part of the message only, so the wording around it may change without
        // breaking a row.
        EXPECT_NE(o.stderr_text.find(c.expect_in_stderr), std::string::npos) << o.stderr_text;
        // A refused command line must not have begun an installation or a hatch.
        EXPECT_FALSE(dir.exists("nuppel.npl"));
    }
}

TEST(RunCourse, TitleProgramByHandEndsAtOnce) {
    GameDir dir;
    ASSERT_EQ(run_nuppel(dir, kQuickRun).exit_status, 0);
    // The first start shows no title and leaves no titel.npl, so the state after a shown title is
    // set up by hand.
    dir.write("titel.npl", "\"nein\"\r\n");
    Outcome o = testing_support::run_program(
        dir, {testing_support::bin_path("vorspann"), "--headless", "--timeout", "1"});
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
}

TEST(RunCourse, StopSignalSavesThePetAsLeavingWould) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        GameDir dir;
        Record r;
        // Awake in the dark and too hungry to fall asleep: in the dark no
        // complaint costs neglect, so only the leaving point can show.
        r.lights_out = 3;
        // Together with the darkness this keeps the neglect still during the run, which is why the
        // result can be compared exactly, unlike in the timeout test.
        r.satiety = 2;
        r.neglect = 7;
        dir.install_record(r.lines());
        dir.write("speed.txt", "1000\r\n");
        // The picture, eight seconds of the game's time in, tells that the
        // start is well under way.
        dir.write("s.txt", "wait 8\nshot started\nwait 100000\n");
        // Returns while the game is still running, which the signal needs. The long last wait and
        // the large timeout keep the game from ending by itself first.
        int pid = testing_support::start_program(
            dir, {testing_support::bin_path("nuppel"), "--headless", "--start",
                  "2026-12-23 10:00:00", "--script", (dir.home() / "s.txt").string(), "--shots",
                  dir.home().string(), "--timeout", "100000"});
        // Must stop the test on failure: kill with 0 would signal the test's own process group,
        // and with -1 every process it may reach.
        ASSERT_GT(pid, 0);
        // The signal once the start is over, however fast the machine (the
        // guard only against a hang).
        EXPECT_TRUE(testing_support::wait_until([&] { return dir.exists("started.png"); }, 120));
        kill(pid, sig);
        // The game catches the signal and leaves in order with status 0; dying from the signal
        // would skip the save.
        EXPECT_EQ(testing_support::wait_program(pid), 0)
            << "signal " << sig << ": " << dir.read("stderr.txt");
        auto lines = record_lines(dir);
        ASSERT_EQ(lines.size(), 12u) << "signal " << sig;
        // 7 before the run and one point for leaving awake.
        EXPECT_EQ(lines[4], "8") << "signal " << sig;
        EXPECT_EQ(dir.read_root("nuppel.npl"), dir.read("nuppel.npl"));
    }
}
