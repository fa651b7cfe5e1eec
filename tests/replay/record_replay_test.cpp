// Headless runs recorded and played again: what a recording keeps, that its
// replay comes out the same, and that a replay finds what was changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/devices/png.h"
#include "tests/replay/recording_fixture.h"
#include "tests/support/case_names.h"

namespace recording_test {
namespace {

using testing_support::Record;

constexpr const char* START = "2026-12-23 10:00:00";
// Through the title with a key, then feeding, cleaning, the light off and
// on again, and ESC.
constexpr const char* CARE =
    "wait 2\nkey SPACE\nwait 3\nkey 1\nwait 5\nkey 3\nwait 8\nkey 5\n"
    "wait 3\nkey 5\nwait 3\nkey ESC\n";

class RecordedRun : public RecordingTest, public ::testing::Test {
  protected:
    // A pet saved an hour before START, with every file a start reads, and
    // the window's settings, which are not the game's.
    void SetUp() override {
        game.install_record(Record{}.lines());
        game.write("nuppel.npl", game.read_root("nuppel.npl"));
        game.write("speed.txt", "1000\r\n");
        game.write("geboren.npl", "\"12-22-2026\"\r\n");
        game.write_root("geboren.npl", "\"12-22-2026\"\r\n");
        game.write("titel.npl", "\"nein\"\r\n");
        game.write("fenster.txt", "width=960\nheight=720\n");
    }
};

TEST_F(RecordedRun, KeepsTheFilesItStartedFromTheKeysTheEndAndTheNotes) {
    const std::string root_copy_at_start = game.read_root("nuppel.npl");
    Played rec = record_headless(CARE, START, "aufnahme",
                                 {"--sound-log", (harness.home() / "own-sound.txt").string()});
    ASSERT_EQ(rec.status, 0) << rec.err;

    EXPECT_EQ(
        files_below(recording() / "start"),
        (std::vector<std::string>{"geboren.npl", "laufwerk-c/geboren.npl", "laufwerk-c/nuppel.npl",
                                  "nuppel.npl", "pfad.npl", "speed.txt", "titel.npl"}));
    EXPECT_EQ(slurp(recording() / "start/laufwerk-c/nuppel.npl"), root_copy_at_start);
    std::string script = slurp(recording() / "script.txt");
    EXPECT_EQ(script.substr(0, 1), "#");
    EXPECT_NE(script.find("\n# start 2026-12-23 10:00:00\n"), std::string::npos) << script;
    // The keys in their order, each after the machine time since the one
    // before, to the microsecond.
    std::string steps;
    for (std::size_t at = 0; at < script.size();) {
        std::size_t nl = script.find('\n', at);
        std::string line = script.substr(at, nl - at);
        if (!line.empty() && line[0] != '#') steps += line + "\n";
        at = nl + 1;
    }
    EXPECT_EQ(steps,
              "wait 2.000000\nkey SPACE\nwait 3.000000\nkey 1\nwait 5.000000\nkey 3\n"
              "wait 8.000000\nkey 5\nwait 3.000000\nkey 5\nwait 3.000000\nkey ESC\n");

    // What the run wrote, and nothing it only read.
    EXPECT_EQ(files_below(recording() / "end"),
              (std::vector<std::string>{"laufwerk-c/nuppel.npl", "nuppel.npl", "readnupp.txt",
                                        "speed.txt", "titel.npl"}));
    EXPECT_EQ(slurp(recording() / "end/nuppel.npl"), game.read("nuppel.npl"));
    EXPECT_EQ(slurp(recording() / "sound.txt"), slurp(harness.home() / "own-sound.txt"));
    EXPECT_FALSE(slurp(recording() / "sound.txt").empty());

    Played again = replay();
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.out, "gleich\n") << again.err;
}

TEST_F(RecordedRun, ARunCutShortByItsTimeoutEndsItsScriptWithStopAndReplaysTheSame) {
    Played rec = record_headless("wait 2\nkey SPACE\nwait 4\nkey 1\n", START, "aufnahme",
                                 {"--timeout", "30"});
    ASSERT_EQ(rec.status, 3) << rec.err;
    std::string script = slurp(recording() / "script.txt");
    std::size_t stop = script.rfind("\nstop\n");
    ASSERT_NE(stop, std::string::npos) << script;
    EXPECT_EQ(script.find("\nkey", stop), std::string::npos) << "stop is the last step";
    EXPECT_NE(script.find("\nwait 24.0"), std::string::npos) << script;
    // Stopped, the pet was saved.
    EXPECT_EQ(slurp(recording() / "end/laufwerk-c/nuppel.npl").size() > 20, true);

    Played again = replay();
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.out, "gleich\n") << again.err;
}

TEST_F(RecordedRun, AReplayTouchesNeitherTheGameDirectoryNorThePrinterNorTheRecording) {
    ASSERT_EQ(record_headless(CARE, START).status, 0);
    testing_support::GameDir players_game;
    std::vector<std::string> kept = files_below(recording());
    std::string kept_script = slurp(recording() / "script.txt");
    fs::path printer = harness.home() / "drucker.txt";

    Played again = run(
        {testing_support::bin_path("nuppel"), "--replay", recording().string()},
        {"NUPPEL_HOME=" + players_game.home().string(), "NUPPEL_PRINTER=file:" + printer.string()});
    EXPECT_EQ(again.out, "gleich\n") << again.err;
    EXPECT_TRUE(files_below(players_game.home()).empty());
    EXPECT_FALSE(fs::exists(printer));
    EXPECT_EQ(files_below(recording()), kept);
    EXPECT_EQ(slurp(recording() / "script.txt"), kept_script);
}

// A dead pet at speed 1 whose gravestone is asked for and printed: its
// last start recorded, the printer as NUPPEL_PRINTER names it.
Played record_gravestone(const RecordingTest& t, const std::string& printer) {
    Record dead;
    dead.age_days = 12;
    dead.neglect = 60;
    t.game.install_record(dead.lines());
    t.game.write("speed.txt", "1\r\n");
    fs::path keys = t.harness.home() / "keys.txt";
    spill(keys, "key SPACE\nwait 3\nkey y\nwait 3\nkey x\nwait 10\n");
    return t.run({testing_support::bin_path("nuppel"), "--headless", "--start", START, "--script",
                  keys.string(), "--record", t.recording().string()},
                 {"NUPPEL_PRINTER=" + printer});
}

TEST_F(RecordedRun, APrintedGravestoneReplaysWithoutReachingThePlayersPrinter) {
    fs::path printed = harness.home() / "drucker.txt";
    ASSERT_EQ(record_gravestone(*this, "file:" + printed.string()).status, 0);
    ASSERT_TRUE(fs::exists(printed));
    EXPECT_NE(slurp(recording() / "script.txt").find("\n# printer printed\n"), std::string::npos);
    fs::remove(printed);

    Played again = run({testing_support::bin_path("nuppel"), "--replay", recording().string()},
                       {"NUPPEL_PRINTER=file:" + printed.string()});
    EXPECT_EQ(again.out, "gleich\n") << again.err;
    EXPECT_FALSE(fs::exists(printed));
}

TEST_F(RecordedRun, APageThePrinterRefusedIsRefusedAgainInTheReplayAndNamed) {
    // A printer that takes nothing: the page is kept in the game directory,
    // the screen says so for three seconds.
    Played rec =
        record_gravestone(*this, "file:" + (harness.home() / "fehlt" / "drucker.txt").string());
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::vector<std::string> wrote = files_below(recording() / "end");
    auto kept = std::find_if(wrote.begin(), wrote.end(),
                             [](const std::string& n) { return n.rfind("ausdruck-", 0) == 0; });
    ASSERT_NE(kept, wrote.end()) << "the refused page kept";
    EXPECT_EQ(*kept, "ausdruck-20261223-100006.txt") << "named by the game's calendar";
    EXPECT_NE(slurp(recording() / "script.txt").find("\n# printer kept\n"), std::string::npos);

    // The replay prints into a file that would take the page; it refuses
    // it all the same, keeps the same page under the same name and says so.
    Played again = replay();
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.out,
              "Hinweis: in der Aufnahme nahm der Drucker Seite 1 nicht an, die Wiedergabe "
              "tut es ihr gleich, ohne einen Drucker zu fragen\n"
              "gleich\n")
        << again.err;
}

TEST_F(RecordedRun, ANoteChangedInTheRecordedSoundIsTheDifference) {
    ASSERT_EQ(record_headless(CARE, START).status, 0);
    std::string sound = slurp(recording() / "sound.txt");
    std::size_t third = sound.find('\n', sound.find('\n') + 1) + 1;
    ASSERT_LT(third, sound.size());
    // The third note one hertz higher.
    std::size_t freq = sound.find(' ', third) + 1;
    sound[freq] = sound[freq] == '9' ? '8' : static_cast<char>(sound[freq] + 1);
    spill(recording() / "sound.txt", sound);

    Played again = replay();
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out.rfind("verschieden: sound.txt, Zeile 3: ", 0), 0u) << again.out;
}

TEST_F(RecordedRun, ARunEndingAMicrosecondLaterIsADifference) {
    ASSERT_EQ(record_headless(CARE, START).status, 0);
    std::string script = slurp(recording() / "script.txt");
    std::size_t end = script.find("\n# end ");
    ASSERT_NE(end, std::string::npos);
    std::string ended = script.substr(end + 7, script.find('\n', end + 1) - end - 7);
    std::string later = ended;
    // One more microsecond in the last digit (no carry: 9 becomes 8 instead).
    later.back() = later.back() == '9' ? '8' : static_cast<char>(later.back() + 1);
    spill(recording() / "script.txt", script.substr(0, end + 7) + later + "\n");

    Played again = replay();
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out,
              "verschieden: Ende: aufgenommen " + later + " s, wiedergegeben " + ended + " s\n");
}

TEST_F(RecordedRun, AStopStepEndsTheRunAsAClosedWindowDoesSavingThePet) {
    testing_support::Outcome out = testing_support::run_nuppel(
        game, "wait 2\nkey SPACE\nwait 4\nkey 1\nwait 8\nstop\n", START);
    // Without the stop the care loop would have run on into the timeout.
    ASSERT_EQ(out.exit_status, 0) << out.stderr_text;
    auto lines = testing_support::record_lines(game);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[3], "3") << "fed once";
    EXPECT_EQ(lines[4], "1") << "the point for leaving an awake pet";
    // Nothing sounds after the stop: no farewell, no wipe.
    ASSERT_FALSE(out.tones.empty());
    EXPECT_LT(out.tones.back().start_s, 14.0);
}

// A byte changed in a file the recording started from.
struct ChangedStart {
    const char* name;
    const char* file;        // below start/
    const char* from;        // the bytes changed...
    const char* to;          // ...into these
    bool path_file;          // the start finds its path file (else it installs)
    const char* file_named;  // the file the replay's report names first
};

class ChangedStartFile : public RecordingTest, public ::testing::TestWithParam<ChangedStart> {};

TEST_P(ChangedStartFile, MakesTheReplayReportTheFirstDifference) {
    const ChangedStart& c = GetParam();
    Record pet;
    pet.satiety = 1;
    game.install_record(pet.lines());
    game.write("nuppel.npl", game.read_root("nuppel.npl"));
    game.write("speed.txt", "1000\r\n");
    if (!c.path_file) fs::remove(game.home() / "pfad.npl");
    ASSERT_EQ(record_headless(CARE, START).status, 0);
    ASSERT_EQ(replay().out, "gleich\n");

    fs::path changed = recording() / "start" / c.file;
    std::string bytes = slurp(changed);
    std::size_t at = bytes.find(c.from);
    ASSERT_NE(at, std::string::npos) << bytes;
    bytes.replace(at, std::string(c.from).size(), c.to);
    spill(changed, bytes);

    Played again = replay();
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_EQ(again.out.rfind(std::string("verschieden: ") + c.file_named, 0), 0u) << again.out;
    // The saved satiety is the fourth line of a record.
    EXPECT_NE(again.out.find(", Zeile 4: "), std::string::npos) << again.out;
}

INSTANTIATE_TEST_SUITE_P(Recording, ChangedStartFile,
                         ::testing::Values(
                             // The copy every start reads: the pet was fed one more before.
                             ChangedStart{"root_copy_read_at_start", "laufwerk-c/nuppel.npl",
                                          "\r\n1\r\n0\r\n", "\r\n2\r\n0\r\n", true, "nuppel.npl, "},
                             // The copy in the game directory, which a start without its path
                             // file sets aside before it installs anew.
                             ChangedStart{"home_copy_set_aside", "nuppel.npl", "\r\n1\r\n0\r\n",
                                          "\r\n2\r\n0\r\n", false, "nuppel.alt"}),
                         testing_support::NameField{});

TEST_F(RecordedRun, ARecordingWantsAFolderOfItsOwn) {
    spill(recording() / "notizen.txt", "meins\n");
    std::vector<std::string> before = files_below(game.home());
    Played rec = record_headless(CARE, START);
    EXPECT_EQ(rec.status, 2);
    EXPECT_NE(rec.err.find("nicht leer"), std::string::npos) << rec.err;
    EXPECT_EQ(files_below(recording()), std::vector<std::string>{"notizen.txt"});
    EXPECT_EQ(files_below(game.home()), before);
}

TEST_F(RecordedRun, AReplayRefusesWhatIsNoRecordingAndOptionsItSetsItself) {
    Played none = replay("nichts");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("keine Aufnahme"), std::string::npos) << none.err;

    ASSERT_EQ(record_headless(CARE, START).status, 0);
    Played with_script = replay("aufnahme", {"--headless", "--script", "x.txt"});
    EXPECT_EQ(with_script.status, 2);
    EXPECT_NE(with_script.err.find("--replay"), std::string::npos) << with_script.err;
}

}  // namespace
}  // namespace recording_test

namespace recording_test {
namespace {

// The day's care recorded in the window, with its F12 pictures, copied so
// that a test may add to it.
class WindowPictures : public RecordingTest, public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy(fs::path(NUPPEL_SOURCE_DIR) / "tests/recordings/ein-tag", recording(),
                 fs::copy_options::recursive);
        picture = slurp(recording() / "end/bildschirm-001.png");
        ASSERT_FALSE(picture.empty());
    }
    std::string picture;
};

TEST_F(WindowPictures, AnotherViewTheWindowKeptOfAPictureIsNoDifference) {
    spill(recording() / "end/bildschirm-001-4x3.png", picture);
    Played again = replay();
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.out, "gleich\n");
}

TEST_F(WindowPictures, APictureNoStepTookIsADifference) {
    spill(recording() / "end/bild-von-hand.png", picture);
    Played again = replay();
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out, "verschieden: bild-von-hand.png: nur in der Aufnahme geschrieben\n");
}

TEST_F(WindowPictures, APixelChangedInAPictureIsTheDifference) {
    pc::IndexedImage img = pc::decode_indexed_png(slurp(recording() / "end/bildschirm-002.png"));
    ASSERT_EQ(img.width, 320);
    img.pixels[5 * 320 + 7] ^= 1;
    spill(recording() / "end/bildschirm-002.png",
          pc::encode_indexed_png(img.pixels.data(), img.width, img.height));
    Played again = replay();
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out.rfind("verschieden: bildschirm-002.png, Bildpunkt (7, "
                              "5): ",
                              0),
              0u)
        << again.out;
}

}  // namespace
}  // namespace recording_test
