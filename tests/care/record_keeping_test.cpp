// A pet the start can read is never hatched over; the newer copy is found
// by its save number, not by a clock that may have been wrong; a newborn
// that cannot be saved is not played; records put aside come back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"

using testing_support::crlf_text;
using testing_support::GameDir;
using testing_support::Outcome;
using testing_support::ReadOnlyFolder;
using testing_support::Record;
using testing_support::record_lines;
using testing_support::run_nuppel;

namespace fs = std::filesystem;

namespace {

const char* kQuickRun = "key SPACE\nwait 10\nkey ESC\nwait 60\n";
const char* kFeedAndLeave = "key SPACE\nwait 10\nkey 1\nwait 5\nkey ESC\nwait 60\n";

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> kept_in(const GameDir& dir) {
    std::vector<std::string> kept;
    for (const auto& folder : {dir.home(), dir.root()}) {
        for (const std::string& name : testing_support::names_in(folder)) {
            if (name.rfind("nuppel.alt.", 0) == 0) kept.push_back(name);
        }
    }
    return kept;
}

void both_copies(const GameDir& dir, const Record& r) {
    dir.install_record(r.lines());
    dir.write("nuppel.npl", crlf_text(r.lines()));
    dir.write("speed.txt", "1000\r\n");
}

// nuppel with the given arguments in the game directory; what it printed on
// stdout and stderr and its exit status.
struct Said {
    int status = -1;
    std::string out, err;
};
Said nuppel_says(const GameDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv_strings = {testing_support::bin_path("nuppel")};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::string env_home = "NUPPEL_HOME=" + dir.home().string();
    std::vector<char*> envp = {env_home.data(), nullptr};
    fs::path out = dir.home() / "said-out.txt";
    fs::path err = dir.home() / "said-err.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Said s;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
        s.status = testing_support::wait_program(pid, 60);
    }
    posix_spawn_file_actions_destroy(&fa);
    s.out = dir.read("said-out.txt");
    s.err = dir.read("said-err.txt");
    return s;
}

// ------------------------------------------------- odd saved moments

struct OddMoment {
    const char* name;
    std::string saved_date, saved_time;
    std::string start;
    // The catch-up's own result, after the point for leaving it awake.
    std::string age_after, neglect_after;
};
void PrintTo(const OddMoment& c, std::ostream* os) {
    *os << c.name;
}

class OddSavedMoment : public ::testing::TestWithParam<OddMoment> {};

TEST_P(OddSavedMoment, ThePetLivesOnWithTheCatchUpsOwnResult) {
    const OddMoment& c = GetParam();
    GameDir dir;
    Record r;
    r.age_days = 8;
    r.neglect = 5;
    r.saved_date = c.saved_date;
    r.saved_time = c.saved_time;
    both_copies(dir, r);
    Outcome o = run_nuppel(dir, kQuickRun, c.start);
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_TRUE(kept_in(dir).empty()) << "nothing put aside: " << o.stderr_text;
    EXPECT_FALSE(dir.exists("geboren.npl")) << "no newborn";
    auto lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "\"nein\"");
    EXPECT_EQ(lines[1], c.age_after) << "age";
    EXPECT_EQ(lines[4], c.neglect_after) << "neglect";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, OddSavedMoment,
    ::testing::Values(
        // A stored month outside 1..12 catches up nothing.
        OddMoment{"month_13", "13-20-2026", "09:00:00", "2026-12-23 10:00:00", "8", "6"},
        // The same month: 23 - 32 days, applied as they come.
        OddMoment{"day_32", "12-32-2026", "09:00:00", "2026-12-23 10:00:00", "-1", "-3"},
        OddMoment{"hour_25", "12-23-2026", "25:00:00", "2026-12-23 10:00:00", "8", "6"},
        // Day 0, month 0: in January one month on, of no length.
        OddMoment{"empty_date", "", "09:00:00", "2027-01-23 10:00:00", "8", "6"},
        OddMoment{"empty_date_and_time", "", "", "2027-01-23 10:00:00", "8", "6"},
        OddMoment{"zeros", "00-00-0000", "00:00:00", "2027-01-23 10:00:00", "8", "6"},
        OddMoment{"day_first", "23-12-2026", "09:00:00", "2026-12-23 10:00:00", "8", "6"}),
    [](const ::testing::TestParamInfo<OddMoment>& info) { return std::string(info.param.name); });

TEST(OddSavedMoment, AnEmptyDateInDecemberIsTheCatchUpsDeathNotANewborn) {
    GameDir dir;
    Record r;
    r.age_days = 8;
    r.saved_date = "";
    both_copies(dir, r);
    // Month 0 to month 12: two months and more away.
    Outcome o = run_nuppel(dir, "key SPACE\nwait 30\nkey n\nwait 60\n");
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_TRUE(kept_in(dir).empty()) << o.stderr_text;
    auto lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "\"ja\"") << "the pet died by the catch-up's rule";
    EXPECT_EQ(lines[1], "8") << "its age as it died";
}

// ------------------------------------------------- the newer copy

TEST(SaveNumber, GrowsWithEverySaveAndStandsAfterTheTwelveLines) {
    GameDir dir;
    Outcome first = run_nuppel(dir, kQuickRun);
    ASSERT_EQ(first.exit_status, 0) << first.stderr_text;
    long long n1 = testing_support::save_number_of(dir.read("nuppel.npl"));
    EXPECT_GT(n1, 0);
    EXPECT_EQ(dir.read_root("nuppel.npl"), dir.read("nuppel.npl"));
    Outcome second = run_nuppel(dir, kQuickRun, "2026-12-23 11:00:00");
    ASSERT_EQ(second.exit_status, 0) << second.stderr_text;
    EXPECT_GT(testing_support::save_number_of(dir.read("nuppel.npl")), n1);
}

TEST(SaveNumber, ARootCopySavedUnderAClockFarAheadDoesNotHoldThePetThere) {
    GameDir dir;
    Record r;
    r.age_days = 8;
    r.weight = 40;
    both_copies(dir, r);
    // Once under a clock set to 2099 (the same day of the month, so that no
    // days are caught up either way).
    Outcome ahead = run_nuppel(dir, kQuickRun, "2099-12-23 09:30:00");
    ASSERT_EQ(ahead.exit_status, 0) << ahead.stderr_text;
    ASSERT_TRUE(has(dir.read_root("nuppel.npl"), "12-23-2099"));
    // Then the right clock, fed once, and the root copy cannot be written.
    {
        ReadOnlyFolder ro(dir.root());
        if (!ro.ok()) GTEST_SKIP() << "no read-only folder can be made here";
        Outcome failed = run_nuppel(dir, kFeedAndLeave, "2026-12-23 10:00:00");
        EXPECT_EQ(failed.exit_status, 1) << failed.stderr_text;
    }
    ASSERT_EQ(record_lines(dir)[7], "50") << "fed in the home copy";
    Outcome next = run_nuppel(dir, kQuickRun, "2026-12-23 11:00:00");
    EXPECT_EQ(next.exit_status, 0) << next.stderr_text;
    EXPECT_TRUE(has(next.stderr_text,
                    "nuppel.npl ist neuer als " + (dir.root() / "nuppel.npl").string() + ""))
        << next.stderr_text;
    auto lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[7], "50") << "the feeding of the run whose root write failed";
    EXPECT_EQ(dir.read_root("nuppel.npl"), dir.read("nuppel.npl")) << "the root copy mended";
}

// ------------------------------------------------- a newborn that cannot be saved

// The record as the newborn's first save writes it, before the egg hatches.
std::size_t newborn_record_bytes() {
    Record r;
    r.new_pet = "ja";
    r.age_days = 0;
    r.satiety = 0;
    r.saved_time = "10:00:00";
    return crlf_text(r.lines()).size() + std::string("1\r\n").size();
}

struct FullFirstStart {
    const char* name;
    std::size_t max_bytes;
    bool hatched;  // the egg hatched before the save that failed
};
void PrintTo(const FullFirstStart& c, std::ostream* os) {
    *os << c.name;
}

class NearlyFullDisk : public ::testing::TestWithParam<FullFirstStart> {};

TEST_P(NearlyFullDisk, NoPetIsPlayedThatIsNotSaved) {
    const FullFirstStart& c = GetParam();
    GameDir dir;
    ASSERT_LT(dir.home().string().size() + 2, c.max_bytes) << "pfad.npl must fit";
    Outcome o = testing_support::run_nuppel_on_full_disk(dir, kFeedAndLeave, c.max_bytes);
    EXPECT_EQ(o.exit_status, 1) << o.stderr_text;
    EXPECT_TRUE(has(o.stderr_text, "kann nicht gespeichert werden und wird nicht gespielt"))
        << o.stderr_text;
    EXPECT_EQ(dir.exists("geboren.npl"), c.hatched);
    auto lines = record_lines(dir);
    EXPECT_TRUE(lines.empty() || lines[0] == "\"ja\"") << "no pet on disk to lose";
    // With room again a pet hatches, is played and kept.
    Outcome next = run_nuppel(dir, kFeedAndLeave, "2026-12-23 11:00:00");
    EXPECT_EQ(next.exit_status, 0) << next.stderr_text;
    lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "\"nein\"") << "the newborn kept";
}

INSTANTIATE_TEST_SUITE_P(
    Room, NearlyFullDisk,
    ::testing::Values(
        // The installation's files fit, a whole record does not.
        FullFirstStart{"no_room_for_a_record", newborn_record_bytes() - 1, false},
        // The record before the hatch fits, the newborn's ("nein") not.
        FullFirstStart{"room_only_before_the_hatch", newborn_record_bytes(), true}),
    [](const ::testing::TestParamInfo<FullFirstStart>& info) {
        return std::string(info.param.name);
    });

// ------------------------------------------------- records put aside

TEST(KeptRecords, ListedWithWhyAndBroughtBackWithTheCurrentOnePutAside) {
    GameDir dir;
    Record old_pet;
    old_pet.age_days = 9;
    old_pet.weight = 77;
    both_copies(dir, old_pet);
    // Neither copy is whole: both go aside and a newborn hatches.
    dir.write("nuppel.npl", "\"nein\"\r\n9\r\n");
    dir.write_root("nuppel.npl", crlf_text(old_pet.lines()).substr(0, 40));
    dir.write("pfad.npl", "");  // and the path file is lost
    Outcome o = run_nuppel(dir, kQuickRun);
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_TRUE(has(o.stderr_text, "pfad.npl fehlte")) << o.stderr_text;
    EXPECT_TRUE(has(o.stderr_text, "nuppel --kept")) << o.stderr_text;
    EXPECT_TRUE(has(o.stderr_text, "nuppel --restore 1")) << o.stderr_text;
    ASSERT_TRUE(dir.exists("nuppel.alt.1"));
    EXPECT_EQ(record_lines(dir)[1], "0") << "a newborn";

    // A whole record put back by hand to show a living pet in the list.
    dir.write("nuppel.alt.1", crlf_text(old_pet.lines()));
    Said list = nuppel_says(dir, {"--kept"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(has(list.out, "  1  Alter 9 Tage, gespeichert 12-23-2026 09:00:00")) << list.out;
    EXPECT_TRUE(has(list.out, "pfad.npl fehlte beim Start")) << list.out;
    EXPECT_TRUE(has(list.out, "  C:1  ")) << list.out;

    Said back = nuppel_says(dir, {"--restore", "1"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(has(back.err, "nuppel.alt.2")) << "the newborn put aside: " << back.err;
    EXPECT_FALSE(dir.exists("nuppel.alt.1"));
    EXPECT_FALSE(dir.exists("nuppel.alt.1.warum"));
    auto lines = record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "9");
    EXPECT_EQ(lines[7], "77");
    EXPECT_EQ(dir.read_root("nuppel.npl"), dir.read("nuppel.npl"));
    // The newborn is listed now, put aside for the restore.
    Said again = nuppel_says(dir, {"--kept"});
    EXPECT_TRUE(has(again.out, "  2  Alter 0 Tage")) << again.out;
    EXPECT_TRUE(has(again.out, "vor nuppel --restore 1")) << again.out;

    // The pet brought back plays on.
    Outcome next = run_nuppel(dir, kQuickRun, "2026-12-23 11:00:00");
    EXPECT_EQ(next.exit_status, 0) << next.stderr_text;
    EXPECT_EQ(record_lines(dir)[7], "77");
}

TEST(KeptRecords, RestoreRefusesWhatIsNotThereOrNoRecordAndChangesNothing) {
    GameDir dir;
    Record r;
    both_copies(dir, r);
    std::string before = dir.read("nuppel.npl");
    Said none = nuppel_says(dir, {"--restore", "3"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none.err, "Kein beiseitegelegter Stand 3")) << none.err;
    dir.write("nuppel.alt.1", "garbage\r\n");
    Said garbage = nuppel_says(dir, {"--restore", "1"});
    EXPECT_EQ(garbage.status, 1);
    EXPECT_TRUE(has(garbage.err, "kein lesbarer Stand")) << garbage.err;
    EXPECT_EQ(dir.read("nuppel.npl"), before);
    EXPECT_TRUE(dir.exists("nuppel.alt.1"));
    Said empty = nuppel_says(dir, {"--kept"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_TRUE(has(empty.out, "  1  Alter -")) << empty.out;
}

TEST(KeptRecords, RestoreWaitsForNoGameButIsTurnedAwayWhileOneRuns) {
    GameDir dir;
    Record r;
    both_copies(dir, r);
    dir.write("nuppel.alt.1", crlf_text(r.lines()));
    dir.write("long.txt", "key SPACE\nwait 100000\n");
    testing_support::StartedGame game(testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--headless", "--start", "2026-12-23 10:00:00",
              "--script", (dir.home() / "long.txt").string(), "--timeout", "100000"}));
    ASSERT_GT(game.pid(), 0);
    ASSERT_TRUE(
        testing_support::wait_until([&] { return dir.read("titel.npl") == "\"nein\"\r\n"; }, 20));
    Said refused = nuppel_says(dir, {"--restore", "1"});
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_TRUE(dir.exists("nuppel.alt.1"));
}

}  // namespace
