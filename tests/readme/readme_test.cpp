// readnupp.txt: its hundred lines, plain ASCII with CR LF, the maker's
// details, and a fresh copy at the end of every run.
#include "readme/readme.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lettering/maker.h"
#include "tests/memorial/memorial_runs.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// The old text is put down first, so what comes back also shows that write_readme replaces a file
// instead of adding to it. If the folder cannot be entered, the result is empty.
std::string written_readme() {
    testing_support::WorkingFolder folder;
    if (!folder.entered()) return {};
    testing_support::spill("readnupp.txt", "alt\r\n");
    write_readme();
    return testing_support::slurp("readnupp.txt");
}

// Changes only a to z and leaves every other byte alone, whatever the locale.
std::string capitals(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return s;
}

// The ASSERTs leave only this function, not the test that called it, so a caller goes on after a
// failed check.
void expect_readme_shape(const std::string& text) {
    // Taken as unsigned char: with a signed char, a byte from 0x80 up would be negative and pass
    // the comparison.
    for (unsigned char c : text) ASSERT_LT(c, 0x80) << "every byte ASCII";
    std::vector<std::string> lines = memorial_testing::crlf_lines(text);
    ASSERT_EQ(lines.size(), 100u);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    // The text was split at CR LF pairs, so a CR or LF standing alone would still be inside one of
    // the lines.
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << "only CR LF ends a line";
    }
    std::size_t longest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Strictly greater, so of several equally long lines the first one counts.
        if (lines[i].size() > lines[longest].size()) longest = i;
    }
    EXPECT_EQ(longest + 1, 82u);
    EXPECT_EQ(lines[81].size(), 78u);
}

TEST(Readme, HasAHundredLinesOfAsciiEndedByCrLfAndLine82IsTheLongest) {
    expect_readme_shape(written_readme());
}

// The line counts from 1, as in an editor; the text is the whole line without its CR LF, trailing
// blanks included.
struct LineCase {
    const char* name;
    int line;
    std::string text;
};

// Shown by its name in test listings.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// Each name becomes part of a test name, so it must be unique and made of letters, digits and
// underscores only.
const LineCase LINES[] = {
    {"empty_first", 1, ""},
    {"title", 2, "               *** N U P P E L C H E N ***"},
    {"frame_with_trailing_blanks", 3, "                  +=================+              "},
    {"subtitle_with_trailing_blanks", 4, "                  The Pixel Hatchling              "},
    {"maker", 10,
     "Dieses Spiel wurde im Oktober 2000 hergestellt von " + std::string(MAKER_NAME) + ".    "},
    {"twelve_blanks", 11, std::string(12, ' ')},
    {"two_blanks", 12, "  "},
    {"eleven_blanks", 13, std::string(11, ' ')},
    {"one_blank", 14, " "},
    {"program", 20, "  - nuppel.exe       => Programm 'NUPPELCHEN'"},
    {"source_text", 21, "  - nuppel.cpp       => Quelltext"},
    {"speed_with_trailing_blank", 27,
     "  - speed.txt        => Geschwindigkeit des Spieles (siehe FAQ) "},
    {"path_file", 31, "  - pfad.npl         => Pfadspeicher"},
    {"answer_one_with_trailing_blank", 57, "A1:  In der Datei 'speed.txt' steht eine Zahl. "},
    {"five_games", 82,
     "     Insgesamt sind es 5 Spiele, die das Nuppelchen nach 7 Tagen spielen kann."},
    {"regards", 95, "MFG"},
    {"maker_in_capitals", 96, capitals(MAKER_NAME)},
    {"mail", 98, "Fragen und Bugs an:  " + std::string(MAKER_EMAIL)},
    {"homepage", 100, MAKER_HOMEPAGE},
};

class ReadmeLines : public testing::TestWithParam<LineCase> {};

TEST_P(ReadmeLines, StandAsWritten) {
    std::vector<std::string> lines = memorial_testing::crlf_lines(written_readme());
    // Must stop the test here, since the next line indexes without a check of its own.
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[static_cast<std::size_t>(GetParam().line - 1)], GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadmeLines, testing::ValuesIn(LINES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Readme, TheArrowsOfTheFileListStandInColumns22And23) {
    std::vector<std::string> lines = memorial_testing::crlf_lines(written_readme());
    // find counts from 0, so 21 puts the = in column 22 and the > in column 23.
    for (int line : {20, 21, 22, 23, 27, 28, 29, 30, 31}) {
        EXPECT_EQ(lines[line - 1].find("=>"), 21u) << line;
    }
}

TEST(Readme, EveryRunEndsWithAFreshCopyWhateverStoodThereBefore) {
    testing_support::GameDir dir;
    dir.install_record(testing_support::Record{}.lines());
    dir.write("speed.txt", "1\r\n");
    std::string old;
    // Three hundred lines against the hundred of the real text, with bytes beyond ASCII and bare
    // LF: any rest left behind would fail the shape check.
    for (int i = 0; i < 300; ++i) old += "Gekritzel \xC3\xBC\xC3\xA4 " + std::to_string(i) + "\n";
    dir.write("readnupp.txt", old);
    testing_support::Outcome o = testing_support::run_nuppel(dir, "key SPACE\nwait 3\nkey ESC\n");
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    std::string text = dir.read("readnupp.txt");
    expect_readme_shape(text);
    // The game's copy must equal, byte for byte, the one write_readme makes when called directly.
    EXPECT_EQ(text, written_readme());
}

}  // namespace
