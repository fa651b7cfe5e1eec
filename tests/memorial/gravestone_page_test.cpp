// The memorial page line by line: the stone's columns, the dates, the
// banner and the maker's credit.
#include "memorial/gravestone_page.h"

#include <gtest/gtest.h>

#include <string>

#include "lettering/credit_letters.h"
#include "lettering/maker.h"
#include "lettering/name_banner.h"
#include "platform/devices/cp437.h"

namespace {

// Converts each line to CP437, where a character is one byte, so a byte offset in the result is
// the printer column less one, even behind an umlaut. The default dates are the ones COLUMNS and
// the line lengths below are worked out for.
std::vector<std::string> printed(std::string_view birth = "12-01-2026",
                                 std::string_view death = "12-23-2026") {
    std::vector<std::string> out;
    for (const std::string& l : gravestone_page(birth, death)) out.push_back(pc::to_cp437(l));
    return out;
}

// Line and column count from 1, as on the paper: {33, 32} is looked up as page[32] at offset 31.
struct ColumnCase {
    const char* name;
    int line;
    int column;
    std::string bytes;  // as the printer gets them
};

// Shown by its name in test listings.
void PrintTo(const ColumnCase& c, std::ostream* os) {
    *os << c.name;
}

// One CP437 byte each, so times(22, UPPER) covers exactly 22 columns.
const std::string FULL = "\xDB", LOWER = "\xDC", UPPER = "\xDF", HEART = "\x03";

std::string times(int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const ColumnCase COLUMNS[] = {
    {"top_left_corner", 27, 29, times(3, LOWER)},
    {"top_edge", 27, 32, times(22, UPPER)},
    {"top_right_corner", 27, 54, times(3, LOWER)},
    {"shoulder_28_left", 28, 28, FULL},
    {"shoulder_28_right", 28, 57, FULL},
    {"shoulder_29_left", 29, 27, FULL},
    {"shoulder_29_right", 29, 58, FULL},
    {"shoulder_30_left", 30, 26, FULL},
    {"shoulder_31_right", 31, 59, FULL},
    {"shoulder_32_left", 32, 25, FULL},
    {"shoulder_32_right", 32, 60, FULL},
    {"name_left_heart", 33, 32, HEART},
    {"name", 33, 33, " N U P P E L C H E N "},
    {"name_right_heart", 33, 54, HEART},
    {"name_row_edge", 33, 60, FULL},
    {"stone_left_edge", 34, 24, FULL},
    {"stone_right_edge", 37, 61, FULL},
    {"hatched", 38, 24, FULL + "  Geschl\x81pft am...: 12-01-2026      " + FULL},
    {"died", 41, 24, FULL + "  Gestorben am....: 12-23-2026      " + FULL},
    {"stem_top", 44, 42, FULL},
    {"beam", 46, 37, times(5, LOWER) + FULL + times(5, LOWER)},
    {"stem_bottom", 51, 42, FULL},
    {"rest_in_peace", 54, 35, "RUHE IN FRIEDEN!"},
    {"base", 60, 24, FULL + times(36, LOWER) + FULL},
};

class PageColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(PageColumns, HoldTheirCharacters) {
    const ColumnCase& c = GetParam();
    std::vector<std::string> page = printed();
    ASSERT_EQ(page.size(), 60u);
    const std::string& line = page[static_cast<std::size_t>(c.line - 1)];
    // Reports a line that is too short as a failure; without it substr would throw once the column
    // lies beyond the end.
    ASSERT_GE(line.size(), static_cast<std::size_t>(c.column - 1) + c.bytes.size());
    EXPECT_EQ(line.substr(static_cast<std::size_t>(c.column - 1), c.bytes.size()), c.bytes);
}

// The name field becomes part of the test's name, so it must be unique within the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stone, PageColumns, testing::ValuesIn(COLUMNS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GravestonePage, StoneLinesHaveTheirLengths) {
    std::vector<std::string> page = printed();
    const int lengths[] = {4, 57, 63, 64, 65, 65, 67, 67};  // lines 26 to 33
    for (int i = 0; i < 8; ++i) EXPECT_EQ(page[25 + i].size(), std::size_t(lengths[i])) << 26 + i;
    for (int line = 34; line <= 59; ++line) EXPECT_EQ(page[line - 1].size(), 73u) << line;
    EXPECT_EQ(page[59].size(), 68u);
    for (int line : {1, 6, 11, 12, 17, 22, 23, 24, 25}) EXPECT_EQ(page[line - 1], "") << line;
}

TEST(GravestonePage, TheNameBannerStandsTwentyBlanksFurtherInThanOnTheScreen) {
    std::vector<std::string> page = gravestone_page("12-01-2026", "12-23-2026");
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(page[1 + r], std::string(26, ' ') + std::string(NAME_BANNER_FIRST[r]));
        EXPECT_EQ(page[6 + r], std::string(25, ' ') + std::string(NAME_BANNER_SECOND[r]));
    }
    EXPECT_EQ(page[12], std::string(34, ' ') + "___  _     _");
    EXPECT_EQ(page[15], std::string(33, ' ') + "|___/   |_|");
}

struct DateCase {
    const char* name;
    const char* birth;
    // Counted from 1 and equal to 51 plus the length of the date: the left edge at 24, two blanks,
    // 18 for the label, the date, six blanks, then the edge. Ten characters give 61, none gives
    // 51.
    std::size_t edge_column;  // of the right edge on the birth line
};

// Shown by its name in test listings.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

// The label, the date and six blanks are one printer line: the edge moves
// with the date's length.
const DateCase DATES[] = {
    {"ten_characters", "12-01-2026", 61},
    {"unknown", UNKNOWN_BIRTH_DATE.data(), 61},
    {"nine_characters", "1-01-2026", 60},
    {"twelve_characters", "12-01-2026xy", 63},
    {"empty", "", 51},
};

class BirthDates : public testing::TestWithParam<DateCase> {};

TEST_P(BirthDates, MoveTheRightEdgeByTheirLength) {
    std::vector<std::string> page = printed(GetParam().birth);
    const std::string& line = page[37];
    // The last full block on the line is the right edge; rfind counts from 0, hence the 1 added.
    EXPECT_EQ(line.rfind(FULL) + 1, GetParam().edge_column);
    // Offset 26 is column 27, just behind the left edge and its two blanks; 18 is the label with
    // its closing blank.
    EXPECT_EQ(line.substr(26, 18 + std::string(GetParam().birth).size()),
              std::string("Geschl\x81pft am...: ") + GetParam().birth);
    // The twelve characters behind the edge move along with it and are not cut to keep the line at
    // 73.
    EXPECT_EQ(line.size(), GetParam().edge_column + 12);
    EXPECT_EQ(page[40].rfind(FULL) + 1, 61u) << "the other date stays put";
}

INSTANTIATE_TEST_SUITE_P(Lengths, BirthDates, testing::ValuesIn(DATES),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty row passes as well, since nothing in it falls outside the set.
bool credit_characters_only(const std::string& row) {
    return row.find_first_not_of(" _/\\|()^V") == std::string::npos;
}

// Compares with credit_rows(MAKER_NAME), so it holds for another maker too, provided the name fits
// in block letters: one set plainly would fail the character check.
TEST(MakerCredit, TheConfiguredMakerStandsInFourRowsOfLinesLikeTheBy) {
    std::vector<std::string> page = gravestone_page("12-01-2026", "12-23-2026");
    CreditRows rows = credit_rows(MAKER_NAME);
    for (int r = 0; r < 4; ++r) {
        const std::string& line = page[17 + r];
        EXPECT_EQ(line, rows[r]);
        EXPECT_LE(line.size(), 78u);
        EXPECT_TRUE(credit_characters_only(line)) << line;
        // A row without ink is empty, not blank, and back() must not be called on an empty string.
        if (!line.empty()) {
            EXPECT_EQ(line.substr(0, 4), "    ");
            EXPECT_NE(line.back(), ' ');
        }
    }
    EXPECT_EQ(rows[1].find_first_not_of(' '), 4u) << "the letters start four blanks in";
}

struct CreditCase {
    const char* name;
    const char* maker;
    // Already in drawable capitals, so equal rows show what the maker's name was turned into.
    const char* same_as;  // drawn like this one
};

// Shown by its name in test listings.
void PrintTo(const CreditCase& c, std::ostream* os) {
    *os << c.name;
}

// The umlauts are UTF-8 bytes: \xC3\xBC becomes U and \xC3\x9F becomes two letters, SS. Leaving
// out the "&" keeps the blanks on both sides of it, hence two blanks in "ANNA  BO".
const CreditCase CREDITS[] = {
    {"lower_case", "nuppelchen-team", "NUPPELCHEN-TEAM"},
    {"umlauts", "J\xC3\xBCrgen B\xC3\xA4\xC3\x9F", "JURGEN BASS"},
    {"undrawable_left_out", "Anna & Bo!", "ANNA  BO"},
};

class CreditLetters : public testing::TestWithParam<CreditCase> {};

TEST_P(CreditLetters, AreDrawnAsCapitals) {
    EXPECT_EQ(credit_rows(GetParam().maker), credit_rows(GetParam().same_as));
}

INSTANTIATE_TEST_SUITE_P(Names, CreditLetters, testing::ValuesIn(CREDITS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MakerCredit, EveryLetterAndDigitHasAShapeOfItsOwn) {
    std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char c : all) {
        CreditRows rows = credit_rows(std::string(1, c));
        std::string drawn = rows[0] + rows[1] + rows[2] + rows[3];
        EXPECT_NE(drawn.find_first_not_of(' '), std::string::npos) << c;
        for (const auto& r : rows) EXPECT_TRUE(credit_characters_only(r)) << c << ": " << r;
        for (char d : all) {
            if (d != c) {
                EXPECT_NE(credit_rows(std::string(1, d)), rows) << c << " and " << d;
            }
        }
    }
}

// With the indent of four and the limit of 78, the 37 characters would have two columns each. The
// name then goes in capitals on the second row alone, and the credit still takes four rows, so the
// lines below it keep their places.
TEST(MakerCredit, ANameTooWideForBlockLettersStandsPlainly) {
    CreditRows rows = credit_rows("Maximiliane Mustermann-Schwarzenegger");
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[1], "    MAXIMILIANE MUSTERMANN-SCHWARZENEGGER");
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[3], "");
    // The name is written out here so that its width is checked whatever MAKER_NAME is set to.
    for (const auto& r : credit_rows("Nuppelchen-Team")) EXPECT_LE(r.size(), 78u);
}

}  // namespace
