// The title program in whole runs: started by the game on a normal start and
// seen through the headless frontend's screenshots, the titel.npl handshake
// read while it runs, a title that is missing, crashes or hangs, and the
// title started by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "lettering/maker.h"
#include "lettering/name_banner.h"
#include "tests/support/headless_run.h"
#include "tests/support/processes.h"
#include "title/credits.h"

namespace {

using testing_support::GameDir;
using testing_support::Outcome;
using testing_support::Record;
using testing_support::text_row;

const std::string BLANK_ROW(40, ' ');

// A UTF-8 text filled with blanks to the 40 letters of a text row.
std::string padded(const std::string& s) {
    std::size_t letters = 0;
    for (char c : s) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return letters >= 40 ? s : s + std::string(40 - letters, ' ');
}

// The one colour of a row's ink; -1 for none, -2 for more than one.
int ink_of_row(const pc::IndexedImage& img, int row) {
    int ink = -1;
    for (int y = (row - 1) * 8; y < row * 8; ++y) {
        for (int x = 0; x < 320; ++x) {
            int c = img.pixels[y * 320 + x];
            if (c == 0) continue;
            if (ink >= 0 && c != ink) return -2;
            ink = c;
        }
    }
    return ink;
}

struct Box {
    int x1 = 320, y1 = 200, x2 = -1, y2 = -1;
};

// What is not black from pixel row `top` down.
Box ink_below(const pc::IndexedImage& img, int top) {
    Box b;
    for (int y = top; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (img.pixels[y * 320 + x] == 0) continue;
            b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
            b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
        }
    }
    return b;
}

void install_pet(const GameDir& dir, const std::string& speed = "1000") {
    dir.install_record(Record{}.lines());
    dir.write("speed.txt", speed + "\r\n");
}

void expect_greeting_screen(const pc::IndexedImage& img) {
    EXPECT_EQ(text_row(img, 5).substr(0, 9), "Essen   1");
    EXPECT_EQ(text_row(img, 22).substr(1, 8), "Gewicht:");
}

TEST(TitleRun, ANormalStartShowsCreditsPresentsNameAndChickThenTheGreeting) {
    GameDir dir;
    install_pet(dir);
    // At speed 1000: credits from 1 s, "PRESENTS" from 3 s, its colours
    // from 4.6 s, the chick from about 7 s.
    Outcome o = testing_support::run_nuppel(dir,
                                            "wait 2.5\nshot credits\n"
                                            "wait 2.3\nshot presents\n"
                                            "wait 0.7\nshot colours\n"
                                            "wait 3\nshot chick\n"
                                            "wait 0.3\nshot chick_later\n"
                                            "key SPACE\nwait 0.15\nshot wave\n"
                                            "wait 5\nshot greeting\n"
                                            "wait 5\nkey ESC\nwait 30\n",
                                            "2026-12-23 11:00:00");
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;

    auto credits = o.shot("credits");
    auto first = first_name_banner(MAKER_NAME);
    auto second = surname_banner(MAKER_NAME);
    EXPECT_EQ(text_row(credits, 1), BLANK_ROW);
    EXPECT_EQ(text_row(credits, 2), BLANK_ROW);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(text_row(credits, 3 + i), first[i]) << "row " << 3 + i;
    EXPECT_EQ(text_row(credits, 9), BLANK_ROW);
    EXPECT_EQ(text_row(credits, 10), BLANK_ROW);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text_row(credits, 11 + i), padded(second[i])) << "row " << 11 + i;
    }
    EXPECT_EQ(ink_of_row(credits, 3), 10);
    EXPECT_EQ(ink_of_row(credits, 11), 11);
    EXPECT_EQ(text_row(credits, 20), BLANK_ROW);

    auto presents = o.shot("presents");
    EXPECT_EQ(text_row(presents, 20), padded(std::string(15, ' ') + "PRESENTS"));
    EXPECT_EQ(text_row(presents, 3), first[0]) << "the credits stay";
    auto colours = o.shot("colours");
    EXPECT_EQ(text_row(colours, 20), text_row(presents, 20));
    int ink_before = ink_of_row(presents, 20), ink_after = ink_of_row(colours, 20);
    EXPECT_GT(ink_before, 0);
    EXPECT_GT(ink_after, ink_before) << "the colours run up through the palette";

    auto chick = o.shot("chick");
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(text_row(chick, row), BLANK_ROW) << row;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text_row(chick, 5 + i), padded("      " + std::string(NAME_BANNER_FIRST[i])))
            << 5 + i;
        EXPECT_EQ(text_row(chick, 10 + i), padded("     " + std::string(NAME_BANNER_SECOND[i])))
            << 10 + i;
    }
    EXPECT_EQ(text_row(chick, 9), BLANK_ROW);
    EXPECT_EQ(text_row(chick, 14), BLANK_ROW);
    EXPECT_EQ(text_row(chick, 15), padded(std::string(10, ' ') + "THE PIXEL HATCHLING"));
    EXPECT_EQ(ink_of_row(chick, 5), 14);
    EXPECT_EQ(ink_of_row(chick, 15), 9);
    // Below the subtitle only the chick: one body of 41 by 35 pixels at most.
    Box body = ink_below(chick, 120);
    ASSERT_GE(body.x2, 0) << "the chick is there";
    EXPECT_LE(body.x2 - body.x1 + 1, 41);
    EXPECT_LE(body.y2 - body.y1 + 1, 35);
    EXPECT_GE(body.y1, 139 - 17);
    EXPECT_NE(chick.pixels[((body.y1 + body.y2) / 2) * 320 + (body.x1 + body.x2) / 2], 0);
    Box later = ink_below(o.shot("chick_later"), 120);
    EXPECT_NE(later.x1, body.x1) << "it moves";

    auto wave = o.shot("wave");
    std::set<int> wave_colours(wave.pixels.begin(), wave.pixels.end());
    EXPECT_GT(wave_colours.size(), 50u) << "the rows in their colours";

    expect_greeting_screen(o.shot("greeting"));
    EXPECT_EQ(dir.read("titel.npl"), "\"nein\"\r\n");
    EXPECT_EQ(testing_support::record_lines(dir).size(), 12u);
}

// Starts the game on a pet whose title waits long for its key; returns the
// game's pid once the title process is up and titel.npl says "ja", else -1.
int start_with_title_running(const GameDir& dir, int* title_pid, std::string* switch_seen) {
    install_pet(dir);
    // Five minutes of the chick take a few seconds of wall time headless.
    dir.write("s.txt", "wait 300\nkey SPACE\nwait 10\nkey ESC\nwait 30\n");
    int pid = testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--headless", "--start", "2026-12-23 11:00:00",
              "--script", (dir.home() / "s.txt").string()});
    if (pid <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        *title_pid = testing_support::child_named(pid, "vorspann");
        if (*title_pid > 0) {
            *switch_seen = dir.read("titel.npl");
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pid;
}

TEST(TitleRun, TitelNplSaysJaWhileTheTitleRunsAndNeinAfterwards) {
    GameDir dir;
    int title_pid = 0;
    std::string seen;
    int pid = start_with_title_running(dir, &title_pid, &seen);
    ASSERT_GT(pid, 0);
    EXPECT_GT(title_pid, 0) << "vorspann runs as a process of its own";
    EXPECT_EQ(seen, "\"ja\"\r\n");
    EXPECT_EQ(testing_support::wait_program(pid), 0) << dir.read("stderr.txt");
    EXPECT_EQ(dir.read("titel.npl"), "\"nein\"\r\n");
    EXPECT_EQ(testing_support::record_lines(dir).size(), 12u);
}

TEST(TitleRun, ATitleKilledMidwayLeavesTheGameToGreetAndSave) {
    GameDir dir;
    int title_pid = 0;
    std::string seen;
    int pid = start_with_title_running(dir, &title_pid, &seen);
    ASSERT_GT(pid, 0);
    ASSERT_GT(title_pid, 0);
    kill(title_pid, SIGKILL);
    EXPECT_EQ(testing_support::wait_program(pid), 0) << dir.read("stderr.txt");
    std::string err = dir.read("stderr.txt");
    EXPECT_NE(err.find("Vorspann"), std::string::npos) << err;
    EXPECT_EQ(dir.read("titel.npl"), "\"nein\"\r\n");
    EXPECT_EQ(testing_support::record_lines(dir).size(), 12u);
}

struct BrokenCase {
    const char* name;
    const char* script;  // vorspann beside the game; empty: none there
    const char* in_stderr;
};

class BrokenTitle : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenTitle, TheGameStillGreetsAndSaves) {
    const BrokenCase& c = GetParam();
    GameDir dir;
    install_pet(dir);
    std::string nuppel = testing_support::lone_nuppel(dir, c.script);
    Outcome o =
        testing_support::run_nuppel(dir, "wait 8\nshot greeting\nwait 5\nkey ESC\nwait 30\n",
                                    "2026-12-23 11:00:00", {}, nuppel);
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_NE(o.stderr_text.find(c.in_stderr), std::string::npos) << o.stderr_text;
    expect_greeting_screen(o.shot("greeting"));
    EXPECT_EQ(dir.read("titel.npl"), "\"nein\"\r\n");
    auto lines = testing_support::record_lines(dir);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[4], "1");
}

INSTANTIATE_TEST_SUITE_P(
    Titles, BrokenTitle,
    testing::Values(
        // The file that was looked for, named in full.
        BrokenCase{"missing", "", "/programme/vorspann fehlt"},
        BrokenCase{"crashing", "#!/bin/sh\nkill -SEGV $$\n", "abgestürzt (Signal 11)"},
        BrokenCase{"ending_without_a_word", "#!/bin/sh\nexit 0\n", "Verbindung"},
        // Ended after ten seconds of silence.
        BrokenCase{"hanging", "#!/bin/sh\nexec sleep 120\n", "10 s lang nichts Neues"}),
    [](const testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.name); });

struct ByHandCase {
    const char* name;
    const char* speed;  // nullptr: no speed.txt
    const char* title;  // nullptr: no titel.npl
    int status;
};

class TitleByHand : public testing::TestWithParam<ByHandCase> {};

// Outside the game the title ends at once and opens nothing: the script's
// screenshot is never taken.
TEST_P(TitleByHand, EndsAtOnceWithTheScreenUntouched) {
    const ByHandCase& c = GetParam();
    GameDir dir;
    if (c.speed != nullptr) dir.write("speed.txt", c.speed);
    if (c.title != nullptr) dir.write("titel.npl", c.title);
    dir.write("s.txt", "shot screen\nwait 1\nshot later\n");
    Outcome o =
        testing_support::run_program(dir, {testing_support::bin_path("vorspann"), "--headless",
                                           "--script", (dir.home() / "s.txt").string(), "--shots",
                                           (dir.home() / "shots").string(), "--timeout", "5"});
    EXPECT_EQ(o.exit_status, c.status) << o.stderr_text;
    EXPECT_FALSE(std::filesystem::exists(dir.home() / "shots" / "screen.png"));
    if (c.status == 0) {
        EXPECT_EQ(o.stderr_text, "");
    } else {
        EXPECT_EQ(o.stderr_text.rfind("vorspann: ", 0), 0u) << o.stderr_text;
        EXPECT_EQ(o.stderr_text.find('\n'), o.stderr_text.size() - 1)
            << "one line: " << o.stderr_text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, TitleByHand,
    testing::Values(ByHandCase{"nein", "1000\r\n", "\"nein\"\r\n", 0},
                    ByHandCase{"capital_Ja", "1000\r\n", "\"Ja\"\r\n", 0},
                    ByHandCase{"empty_text", "1000\r\n", "\"\"\r\n", 0},
                    ByHandCase{"ja_with_a_blank", "1000\r\n", "\"ja \"\r\n", 0},
                    ByHandCase{"no_titel_npl", "1000\r\n", nullptr, 1},
                    ByHandCase{"empty_titel_npl", "1000\r\n", "", 1},
                    ByHandCase{"no_speed_txt", nullptr, "\"ja\"\r\n", 1}),
    [](const testing::TestParamInfo<ByHandCase>& i) { return std::string(i.param.name); });

TEST(TitleByHand, RunsWhenTitelNplSaysJa) {
    GameDir dir;
    dir.write("speed.txt", "100\r\n");
    dir.write("titel.npl", "\"ja\"\r\n");
    dir.write("s.txt", "wait 3\nshot chick\nkey SPACE\nwait 0.1\nshot wave\n");
    Outcome o = testing_support::run_program(
        dir, {testing_support::bin_path("vorspann"), "--headless", "--script",
              (dir.home() / "s.txt").string(), "--shots", (dir.home() / "shots").string()});
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    auto chick = o.shot("chick");
    EXPECT_EQ(text_row(chick, 15), padded(std::string(10, ' ') + "THE PIXEL HATCHLING"));
    EXPECT_GE(ink_below(chick, 120).x2, 0);
    auto wave = o.shot("wave");
    EXPECT_GT(std::set<int>(wave.pixels.begin(), wave.pixels.end()).size(), 50u) << "the wave runs";
}

}  // namespace
