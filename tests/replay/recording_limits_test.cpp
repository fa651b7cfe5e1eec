// What a recording may hold and what a replay makes of it, as an attacker or
// a full disk would leave it: only the game's own regular files are copied,
// a link or anything else in their place is refused by name, every number is
// held to its range, and a cut-off recording is never the same as a whole one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/replay/recording_fixture.h"
#include "tests/support/case_names.h"

namespace recording_test {
namespace {

using testing_support::Record;

// Damages a game directory or a finished recording in one chosen way, then checks the exit status
// and message of the run that meets it. The fixture lays out a small game directory and a secret
// text outside it, and the parameter tables pair each kind of damage with the words expected. The
// order of steps decides what is tested: damage done before record_headless() tests the recorder,
// damage done to its result tests replay(). Status 2 stands for refused or incomplete input, 1 for
// a replay that differs or a run that failed.
constexpr const char* START = "2026-12-23 10:00:00";
// Through the title, feeding, and ESC.
constexpr const char* FEED = "wait 2\nkey SPACE\nwait 3\nkey 1\nwait 5\nkey ESC\n";
// What no message may ever show.
constexpr const char* SECRET = "GEHEIM-4711";

// The fixture takes ::testing::Test itself, so the parameterized suites add only
// WithParamInterface; TestWithParam would bring in a second Test base.
class RecordingLimits : public RecordingTest, public ::testing::Test {
  protected:
    void SetUp() override {
        game.install_record(Record{}.lines());
        game.write("nuppel.npl", game.read_root("nuppel.npl"));
        game.write("speed.txt", "1000\r\n");
        game.write("titel.npl", "\"nein\"\r\n");
        // The secret lies beside the recording and outside the game directory, so a link to it
        // leads out of whichever folder it is planted in. A message quoting the linked file would
        // contain SECRET.
        spill(secret(), std::string(SECRET) + "\n");
    }
    fs::path secret() const { return harness.home() / "privat" / "geheim.txt"; }
    // The script of the recording, changed by `edit`.
    void edit_script(const std::function<void(std::string&)>& edit) const {
        std::string text = slurp(recording() / "script.txt");
        edit(text);
        // Removing the old script first makes spill() create a new file, whatever mode the
        // recorder gave the old one.
        fs::remove(recording() / "script.txt");
        spill(recording() / "script.txt", text);
    }
};

// Something put in place of one of the game's files.
struct Planted {
    const char* name;
    const char* file;  // relative to the folder it is planted in
    // Plants it at `at`, with `secret` a file it may point to.
    void (*plant)(const fs::path& at, const fs::path& secret);
    // Looked for as a part of the message, so an entry that includes the path is stricter than one
    // that gives only the reason.
    const char* why;  // what the refusal says
};

// create_symlink() throws when the name is taken, hence the removal first. remove_all() on a link
// removes the link, not its target.
void link_to_secret(const fs::path& at, const fs::path& secret) {
    fs::remove_all(at);
    fs::create_symlink(secret, at);
}
void link_to_folder(const fs::path& at, const fs::path& secret) {
    // The folder's files moved beside the secret, the folder a link to them.
    fs::path elsewhere = secret.parent_path() / "woanders";
    fs::create_directories(elsewhere);
    if (fs::exists(at)) {
        // The files are copied before the folder is removed, so the link leads to a folder with
        // the same contents and only the link itself is left to object to. Without a folder at
        // `at`, the link leads to an empty one.
        fs::copy(at, elsewhere, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::remove_all(at);
    fs::create_symlink(elsewhere, at);
}
void folder(const fs::path& at, const fs::path&) {
    fs::remove_all(at);
    fs::create_directories(at / "drin");
}
// Opening a pipe for reading normally blocks until a writer comes, so a program that opened it
// before looking at its type would hang here. A failed ASSERT leaves only this function; the
// calling test goes on.
void pipe_without_writer(const fs::path& at, const fs::path&) {
    fs::remove_all(at);
    ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
}
void sparse_4_gib(const fs::path& at, const fs::path&) {
    fs::remove_all(at);
    spill(at, "1000\r\n");
    // The file starts as a valid speed count and grows by a hole to 4,294,967,296 bytes, taking
    // little room where the file system keeps holes. Cut to 32 bits that size would be 0. The cast
    // is needed because 4 << 30 overflows a 32-bit int.
    fs::resize_file(at, std::uintmax_t{4} << 30);
}

// The game itself refuses a game directory whose drive-root folder is a
// link; in a recording it is the replay's to refuse.
const Planted ROOT_FOLDER_LINKED_OUT = {"root_folder_linked_out", "laufwerk-c/nuppel.npl",
                                        link_to_folder,
                                        "laufwerk-c: ein symbolischer Link, kein Ordner"};
// Both the recording and the replay suite run through this table, so an entry must be refused with
// the same words in both.
const Planted PLANTED[] = {
    {"record_linked_out", "nuppel.npl", link_to_secret,
     "ein symbolischer Link, keine gewöhnliche Datei"},
    {"root_record_linked_out", "laufwerk-c/nuppel.npl", link_to_secret,
     "laufwerk-c/nuppel.npl: ein symbolischer Link, keine gewöhnliche Datei"},
    {"speed_count_a_folder", "speed.txt", folder,
     "speed.txt: keine gewöhnliche Datei (ein Ordner)"},
    {"title_switch_a_pipe", "titel.npl", pipe_without_writer,
     "titel.npl: keine gewöhnliche Datei (eine Pipe)"},
    {"speed_count_sparse_4_gib", "speed.txt", sparse_4_gib, "speed.txt: zu lang"},
};

// With link_to_folder, "laufwerk-c/nuppel.npl" becomes "laufwerk-c", so the folder is replaced and
// not the record in it. The other plants keep the whole path.
fs::path planted_at(const fs::path& folder, const Planted& p) {
    std::string file = p.file;
    // A folder link stands in the place of the folder.
    if (p.plant == link_to_folder) file = file.substr(0, file.find('/'));
    return folder / file;
}

class PlantedInTheGameDirectory : public RecordingLimits,
                                  public ::testing::WithParamInterface<Planted> {};

TEST_P(PlantedInTheGameDirectory, IsRefusedByNameAndNoRecordingIsLeft) {
    // Planted before the run, so it is the recorder that meets it while taking the game's files.
    GetParam().plant(planted_at(game.home(), GetParam()), secret());
    Played rec = record_headless(FEED, START);
    EXPECT_EQ(rec.status, 2) << rec.err;
    // Joining an empty name adds a trailing slash, so the message must name something inside the
    // game directory, not just the directory.
    EXPECT_NE(rec.err.find((game.home() / "").string()), std::string::npos) << rec.err;
    EXPECT_NE(rec.err.find(GetParam().why), std::string::npos) << rec.err;
    EXPECT_EQ(rec.err.find(SECRET), std::string::npos) << rec.err;
    EXPECT_FALSE(fs::exists(recording())) << "a refused recording leaves no folder";
}

INSTANTIATE_TEST_SUITE_P(Recording, PlantedInTheGameDirectory, ::testing::ValuesIn(PLANTED),
                         testing_support::NameField{});

class PlantedInTheRecording : public RecordingLimits,
                              public ::testing::WithParamInterface<Planted> {};

TEST_P(PlantedInTheRecording, IsRefusedByNameWithoutShowingWhatItLeadsTo) {
    ASSERT_EQ(record_headless(FEED, START).status, 0);
    // The game's files as they were when recording began lie under start/, which is why the plant
    // goes there and not into the recording's top folder.
    GetParam().plant(planted_at(recording() / "start", GetParam()), secret());
    Played again = replay();
    EXPECT_EQ(again.status, 2) << again.out << again.err;
    EXPECT_NE(again.err.find((recording() / "start" / "").string()), std::string::npos)
        << again.err;
    EXPECT_NE(again.err.find(GetParam().why), std::string::npos) << again.err;
    // Unsigned arithmetic wraps on both sides, and a position found is far below npos, so the sum
    // matches only when the secret is in neither stream.
    EXPECT_EQ(again.err.find(SECRET) + again.out.find(SECRET), 2 * std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Replay, PlantedInTheRecording, ::testing::ValuesIn(PLANTED),
                         testing_support::NameField{});
// A second instantiation of the same suite needs a prefix of its own; it adds the folder link for
// the replay alone.
INSTANTIATE_TEST_SUITE_P(ReplayFolder, PlantedInTheRecording,
                         ::testing::Values(ROOT_FOLDER_LINKED_OUT), testing_support::NameField{});

// The recording's other files, which a replay compares: a link in their
// place is refused, never read.
struct LinkedOut {
    const char* name;
    const char* file;
    const char* why;
};

class LinkedOutOfTheRecording : public RecordingLimits,
                                public ::testing::WithParamInterface<LinkedOut> {};

TEST_P(LinkedOutOfTheRecording, IsNeverRead) {
    ASSERT_EQ(record_headless(FEED, START).status, 0);
    link_to_secret(recording() / GetParam().file, secret());
    Played again = replay();
    EXPECT_NE(again.status, 0) << again.out << again.err;
    // The reason may come on either stream, so both are searched together, for the reason and for
    // the secret.
    EXPECT_NE((again.out + again.err).find(GetParam().why), std::string::npos)
        << again.out << again.err;
    EXPECT_EQ((again.out + again.err).find(SECRET), std::string::npos) << again.out << again.err;
}

INSTANTIATE_TEST_SUITE_P(
    Replay, LinkedOutOfTheRecording,
    ::testing::Values(LinkedOut{"notes", "sound.txt", "sound.txt: ein symbolischer Link"},
                      LinkedOut{"end_record", "end/nuppel.npl",
                                "nuppel.npl: ein symbolischer Link"},
                      LinkedOut{"script", "script.txt", "script.txt: ein symbolischer Link"}),
    testing_support::NameField{});

// An end line changed by hand.
struct BadEnd {
    const char* name;
    // Given without its final newline, which the test adds; "two_ends" carries one inside to make
    // two lines.
    const char* line;
};

class EditedEndLine : public RecordingLimits, public ::testing::WithParamInterface<BadEnd> {};

TEST_P(EditedEndLine, IsRefusedAsABadEndLine) {
    ASSERT_EQ(record_headless(FEED, START).status, 0);
    edit_script([&](std::string& text) {
        // The leading newline in the search finds the mark only at the start of a line, and end +
        // 1 keeps that newline, so the new line replaces everything from the old end line on.
        std::size_t end = text.find("\n# end ");
        // Inside the lambda a failed ASSERT returns to edit_script() only, which then writes the
        // text back unchanged.
        ASSERT_NE(end, std::string::npos) << text;
        text = text.substr(0, end + 1) + GetParam().line + "\n";
    });
    Played again = replay();
    EXPECT_EQ(again.status, 2) << again.out << again.err;
    EXPECT_NE(again.err.find("Ende unlesbar"), std::string::npos) << again.err;
    EXPECT_EQ(again.out.find("identical"), std::string::npos) << again.out;
}

// Some entries break the form, others only the value: "-1.000000" has six decimals, so its sign
// alone is wrong, and 999999940.000001 lies one microsecond past the end accepted in the next
// test.
INSTANTIATE_TEST_SUITE_P(
    Replay, EditedEndLine,
    ::testing::Values(BadEnd{"huge", "# end 1e300"}, BadEnd{"negative", "# end -1"},
                      BadEnd{"negative_in_form", "# end -1.000000"},
                      BadEnd{"infinite", "# end inf"}, BadEnd{"not_a_number", "# end nan"},
                      BadEnd{"past_the_longest_timeout", "# end 999999940.000001"},
                      BadEnd{"beyond_every_clock", "# end 99999999999999999999.000000"},
                      BadEnd{"hex", "# end 0x10.000000"}, BadEnd{"empty", "# end "},
                      BadEnd{"trailing_text", "# end 24.000000 s"},
                      BadEnd{"two_ends", "# end 24.000000\n# end 25.000000"}),
    testing_support::NameField{});

TEST_F(RecordingLimits, TheLatestEndARecordingMayNameReplaysToADifferenceNotBeyondTheTimeout) {
    ASSERT_EQ(record_headless(FEED, START).status, 0);
    edit_script([](std::string& text) {
        std::size_t end = text.find("\n# end ");
        text = text.substr(0, end + 1) + "# end 999999940.000000\n";
    });
    Played again = replay();
    // Status 1, not 2: the end line was readable, and the replay ran and found a difference.
    EXPECT_EQ(again.status, 1) << again.out << again.err;
    EXPECT_NE(again.out.find("aufgenommen 999999940.000000 s"), std::string::npos) << again.out;
}

// A recording that stops short of its end.
struct CutOff {
    const char* name;
    std::function<void(std::string&)> cut;
};

class CutOffRecording : public RecordingLimits, public ::testing::WithParamInterface<CutOff> {};

TEST_P(CutOffRecording, IsPlayedButReportedIncompleteNeverIdentical) {
    ASSERT_EQ(record_headless(FEED, START).status, 0);
    edit_script(GetParam().cut);
    Played again = replay();
    EXPECT_EQ(again.status, 2) << again.out << again.err;
    EXPECT_NE(again.out.find("unvollständige Aufnahme"), std::string::npos)
        << again.out << again.err;
    EXPECT_EQ(again.out.find("identical"), std::string::npos) << again.out;
    // Script errors begin with "Zeile " and a number; a cut must not be taken for one.
    EXPECT_EQ(again.err.find("Zeile "), std::string::npos) << "no script error: " << again.err;
}

// The mark "# end " has six characters, so keeping eight leaves two of the number: "# end
// 10.250000" would end as "# end 10" without a newline, which looks like a time but is no finished
// line.
INSTANTIATE_TEST_SUITE_P(
    Replay, CutOffRecording,
    ::testing::Values(
        CutOff{"no_end_line", [](std::string& t) { t = t.substr(0, t.find("# end ")); }},
        // Cut inside the last line, as a full disk leaves it.
        CutOff{"cut_mid_line", [](std::string& t) { t = t.substr(0, t.rfind("# end ") + 8); }}),
    testing_support::NameField{});

TEST_F(RecordingLimits, ARecorderThatCannotWriteSaysSoAndItsRecordingReplaysAsIncomplete) {
    // A disk that takes the keys but not all the notes.
    constexpr std::uintmax_t FULL = 700;
    spill(harness.home() / "keys.txt", FEED);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so the old value can be set again without privileges. The
    // child inherits the limit when it starts; the test restores its own before it waits.
    small.rlim_cur = FULL;
    setrlimit(RLIMIT_FSIZE, &small);
    int pid =
        start({testing_support::bin_path("nuppel"), "--headless", "--start", START, "--script",
               (harness.home() / "keys.txt").string(), "--record", recording().string()});
    setrlimit(RLIMIT_FSIZE, &old);
    Played rec = finish(pid);
    // Writing past the limit raises SIGXFSZ, which ends a process by default, so status 1 also
    // shows that the program lived on to report the failure.
    EXPECT_EQ(rec.status, 1) << rec.err;
    EXPECT_NE(rec.err.find("die Aufnahme ist unvollständig"), std::string::npos) << rec.err;
    // The notes stop exactly at the limit and the script stays below it, so it is the notes that
    // were cut short, not the keys.
    ASSERT_EQ(fs::file_size(recording() / "sound.txt"), FULL);
    ASSERT_LT(fs::file_size(recording() / "script.txt"), FULL);

    Played again = replay();
    EXPECT_EQ(again.status, 2) << again.out << again.err;
    EXPECT_NE(again.out.find("unvollständige Aufnahme"), std::string::npos)
        << again.out << again.err;
}

TEST_F(RecordingLimits, ARunRefusedByTheLockLeavesNoRecordingAndTheFolderTakesTheNextRun) {
    // The lock belongs to this open file, and O_CLOEXEC keeps the started game from inheriting it,
    // so close() below really frees it. The lock file itself stays and must not stop the second
    // run.
    int lock = open((game.home() / "nuppel.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    Played refused = record_headless(FEED, START);
    close(lock);
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_FALSE(fs::exists(recording())) << "nothing recorded for a run that never ran";

    Played rec = record_headless(FEED, START);
    ASSERT_EQ(rec.status, 0) << rec.err;
    EXPECT_EQ(replay().out, "gleich\n");
}

TEST_F(RecordingLimits, ARunWhoseFrontendCannotStartLeavesNoRecording) {
    // Made beforehand, unlike in the tests above, so the check is that the folder stays empty, not
    // that it is absent.
    fs::create_directories(recording());
    // No terminal in a test: the terminal frontend refuses.
    Played rec = run({testing_support::bin_path("nuppel"), "--frontend", "terminal", "--record",
                      recording().string()});
    EXPECT_NE(rec.status, 0) << rec.err;
    EXPECT_TRUE(fs::is_empty(recording())) << "the empty folder it was given stays, empty";
}

// What a script given to a headless run, or a recording's, may not be.
struct BadScript {
    const char* name;
    // Expects nothing at `at`, since mkfifo() fails on a name already taken; "missing" makes
    // nothing at all.
    void (*make)(const fs::path& at);
    const char* why;
};

const BadScript BAD_SCRIPTS[] = {
    {"missing", [](const fs::path&) {}, "fehlt"},
    {"a_folder", [](const fs::path& at) { fs::create_directories(at); },
     "keine gewöhnliche Datei (ein Ordner)"},
    {"a_pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
     "keine gewöhnliche Datei (eine Pipe)"},
    {"over_64_mib",
     [](const fs::path& at) {
         spill(at, "wait 1\n");
         // 67,108,865 bytes, one more than 64 MiB. The text begins with a valid step, so the size
         // is the reason to refuse it.
         fs::resize_file(at, (std::uintmax_t{64} << 20) + 1);
     },
     "zu lang (mehr als 64 MiB)"},
};

class BadScriptFile : public RecordingLimits, public ::testing::WithParamInterface<BadScript> {};

TEST_P(BadScriptFile, IsNamedForWhatIsWrongInAHeadlessRun) {
    fs::path script = harness.home() / "skript";
    GetParam().make(script);
    Played run_ =
        run({testing_support::bin_path("nuppel"), "--headless", "--script", script.string()});
    EXPECT_EQ(run_.status, 2) << run_.err;
    EXPECT_NE(run_.err.find(script.string() + ": " + GetParam().why), std::string::npos)
        << run_.err;
    // The system's text for EEXIST would say nothing about what is wrong with the script.
    EXPECT_EQ(run_.err.find("File exists"), std::string::npos) << run_.err;
}

TEST_P(BadScriptFile, IsNamedForWhatIsWrongInAReplay) {
    ASSERT_EQ(record_headless(FEED, START).status, 0);
    // Clears the place for make(); for "missing" this removal is the whole damage.
    fs::remove(recording() / "script.txt");
    GetParam().make(recording() / "script.txt");
    Played again = replay();
    EXPECT_EQ(again.status, 2) << again.err;
    // Without its script a folder counts as no recording, so that case has a message of its own;
    // the others give the same reason as in a headless run, after the file's name.
    const std::string missing = std::string(GetParam().name) == "missing"
                                    ? "keine Aufnahme (script.txt fehlt)"
                                    : "script.txt: " + std::string(GetParam().why);
    EXPECT_NE(again.err.find(missing), std::string::npos) << again.err;
}

INSTANTIATE_TEST_SUITE_P(Scripts, BadScriptFile, ::testing::ValuesIn(BAD_SCRIPTS),
                         testing_support::NameField{});

TEST_F(RecordingLimits, AnUnreadableScriptIsCalledUnreadableNotMissing) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode bits say";
    ASSERT_EQ(record_headless(FEED, START).status, 0);
    // With no mode bits the file can still be found in its folder but not opened, which is what
    // separates unreadable from missing.
    fs::permissions(recording() / "script.txt", fs::perms::none);
    Played again = replay();
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("script.txt: nicht lesbar"), std::string::npos) << again.err;
}

}  // namespace
}  // namespace recording_test
