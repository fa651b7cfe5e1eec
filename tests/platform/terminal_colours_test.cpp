// How many colours a terminal has, read from its terminfo entry and what
// COLORTERM announces, and the nearest of 256 colours for the palette's.
#include "platform/frontends/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/palette.h"
#include "platform/frontends/terminal/terminal_render.h"

namespace {

// A compiled terminfo entry with these numbers (-1 absent); `wide` writes
// them as 32-bit values, as ncurses does for entries with large numbers.
std::string entry(const std::vector<int>& numbers, bool wide, int name_bytes = 5, int bools = 2) {
    std::string e;
    auto put16 = [&](int v) {
        e += static_cast<char>(v & 0xFF);
        e += static_cast<char>((v >> 8) & 0xFF);
    };
    put16(wide ? 01036 : 0432);
    put16(name_bytes);
    put16(bools);
    put16(static_cast<int>(numbers.size()));
    put16(0);
    put16(0);
    e += std::string(static_cast<std::size_t>(name_bytes - 1), 'x') + '\0';
    e += std::string(static_cast<std::size_t>(bools), '\1');
    if (e.size() % 2 != 0) e += '\0';
    for (int n : numbers) {
        if (wide) {
            std::uint32_t v = static_cast<std::uint32_t>(n);
            for (int b = 0; b < 4; ++b) e += static_cast<char>((v >> (8 * b)) & 0xFF);
        } else {
            put16(n & 0xFFFF);
        }
    }
    return e;
}

std::vector<int> with_colours(int colours) {
    std::vector<int> n(15, -1);
    n[0] = 80;  // cols
    n[2] = 24;  // lines
    n[13] = colours;
    return n;
}

struct TerminfoCase {
    const char* name;
    std::string bytes;
    int colours;
};

class Terminfo : public ::testing::TestWithParam<TerminfoCase> {};

INSTANTIATE_TEST_SUITE_P(
    Entries, Terminfo,
    ::testing::Values(TerminfoCase{"Eight", entry(with_colours(8), false), 8},
                      TerminfoCase{"TwoHundredFiftySix", entry(with_colours(256), false), 256},
                      TerminfoCase{"WideNumbers", entry(with_colours(0x1000000), true), 0x1000000},
                      // An odd count of name and flag bytes puts a pad before the numbers.
                      TerminfoCase{"PaddedNumbers", entry(with_colours(256), false, 6, 2), 256},
                      TerminfoCase{"NoColoursSaid", entry(with_colours(-1), false), -1},
                      TerminfoCase{"TooFewNumbers", entry({80, -1, 24}, false), -1},
                      TerminfoCase{"NotTerminfo", std::string("#!/bin/sh\necho hello\n"), -1},
                      TerminfoCase{"CutShort", entry(with_colours(256), false).substr(0, 30), -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Terminfo, ColoursAreReadFromTheEntry) {
    EXPECT_EQ(pc::terminfo_colours(GetParam().bytes), GetParam().colours);
}

// The real entries, where the system has them.
TEST(TerminfoOnThisSystem, XtermEntriesSayWhatTheyHave) {
    std::string plain = pc::read_terminfo_entry("xterm");
    std::string many = pc::read_terminfo_entry("xterm-256color");
    if (plain.empty() || many.empty()) GTEST_SKIP() << "no xterm entries in terminfo here";
    EXPECT_EQ(pc::terminfo_colours(plain), 8);
    EXPECT_EQ(pc::terminfo_colours(many), 256);
    EXPECT_EQ(pc::read_terminfo_entry("../../etc/passwd"), "");
}

struct ModeCase {
    const char* name;
    const char* colorterm;
    const char* term;
    int terminfo_colours;
    pc::ColourMode mode;
};

class ColourChoice : public ::testing::TestWithParam<ModeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Terminals, ColourChoice,
    ::testing::Values(
        ModeCase{"TruecolorAnnounced", "truecolor", "xterm", 8, pc::ColourMode::TRUECOLOR},
        ModeCase{"TwentyFourBitAnnounced", "24bit", "screen", 8, pc::ColourMode::TRUECOLOR},
        ModeCase{"TerminfoWith256", "", "tmux-256color", 256, pc::ColourMode::PALETTE_256},
        ModeCase{"TerminfoWithMillions", "", "xterm-direct", 16777216, pc::ColourMode::PALETTE_256},
        ModeCase{"TerminfoWith8", "", "xterm", 8, pc::ColourMode::TOO_FEW},
        ModeCase{"TerminfoWith16", "", "rxvt", 16, pc::ColourMode::TOO_FEW},
        ModeCase{"EntryOverName", "", "odd-256color", 8, pc::ColourMode::TOO_FEW},
        ModeCase{"NoEntryButA256Name", "", "foot-256color", -1, pc::ColourMode::PALETTE_256},
        ModeCase{"NoEntryAndAPlainName", "", "foot", -1, pc::ColourMode::TOO_FEW},
        ModeCase{"SomethingElseAnnounced", "yes", "vt100", -1, pc::ColourMode::TOO_FEW}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ColourChoice, FollowsColortermThenTerminfoThenTheName) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(pc::choose_colour_mode(c.colorterm, c.term, c.terminfo_colours), c.mode);
}

TEST(XtermColours, ThePaletteMapsOntoTheCubeAndTheGreys) {
    EXPECT_EQ(pc::xterm_colour(0), 16);    // black
    EXPECT_EQ(pc::xterm_colour(15), 231);  // white
    EXPECT_EQ(pc::xterm_colour(14), 227);  // the chick's yellow 255,255,85
    EXPECT_EQ(pc::xterm_colour(4), 124);   // dark red 170,0,0
    for (int i = 0; i < 256; ++i) {
        EXPECT_GE(pc::xterm_colour(static_cast<std::uint8_t>(i)), 16)
            << "theme colours are never used";
    }
}

TEST(XtermColours, CellsGoAsIndexedColoursIn256Mode) {
    pc::PictureLayout l = pc::layout_picture(80, 24);
    std::vector<pc::Cell> cells(static_cast<std::size_t>(l.cols) * l.rows), shown;
    cells[0] = pc::Cell{14, 4};
    cells[1] = pc::Cell{0, 0, U'E', 9};
    std::string out;
    pc::render_cells(cells, shown, l, out, pc::ColourMode::PALETTE_256);
    EXPECT_NE(out.find("\x1b[38;5;227;48;5;124m\xe2\x96\x80"), std::string::npos);
    EXPECT_NE(out.find("38;5;" + std::to_string(pc::xterm_colour(9)) + ";48;5;16mE"),
              std::string::npos);
    EXPECT_EQ(out.find(";2;"), std::string::npos) << "no 24-bit colour at all";
}

}  // namespace
