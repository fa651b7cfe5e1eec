// The maker's credit in large letters: sizes the title's rows rely on, the
// few characters the letters may be drawn with, and names the letters
// cannot show.
#include "title/credits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettering/maker.h"

namespace {

bool drawn_only_with_strokes(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) {
        if (row.find_first_not_of("_/\\|() ") != std::string::npos) return false;
    }
    return true;
}

int rows_with_ink(const std::vector<std::string>& rows) {
    int n = 0;
    for (const std::string& row : rows) n += row.find_first_not_of(' ') != std::string::npos;
    return n;
}

TEST(Credits, TheMakersFirstWordTakesSixRowsOfFortyInStrokes) {
    auto rows = first_name_banner(MAKER_NAME);
    ASSERT_EQ(rows.size(), 6u);
    for (const std::string& row : rows) EXPECT_EQ(row.size(), 40u) << "[" << row << "]";
    EXPECT_TRUE(drawn_only_with_strokes(rows));
    // Letters, not the plain name on one row.
    EXPECT_EQ(rows_with_ink(rows), 6);
}

TEST(Credits, TheRestOfTheNameTakesFourRowsOfThirtyNineInStrokes) {
    auto rows = surname_banner(MAKER_NAME);
    ASSERT_EQ(rows.size(), 4u);
    for (const std::string& row : rows) EXPECT_EQ(row.size(), 39u) << "[" << row << "]";
    EXPECT_TRUE(drawn_only_with_strokes(rows));
    EXPECT_EQ(rows_with_ink(rows), 4);
}

TEST(Credits, TheProjectsNameReadsNuppelchenOverTeam) {
    // Spot checks that the right letters stand in the right order: the
    // N's diagonal opens the first banner, the T's bar the second.
    auto first = first_name_banner("Nuppelchen-Team");
    EXPECT_EQ(first[0].substr(0, 7), "|\\    |");
    EXPECT_EQ(first[5].find('|'), 12u) << "the first p's descender";
    auto second = surname_banner("Nuppelchen-Team");
    EXPECT_EQ(second[1].find("|_   _|"), 3u);
    EXPECT_NE(second[3].find("|_|  |_|"), std::string::npos) << "the M's feet";
}

struct NameCase {
    const char* name;  // test name
    const char* maker;
    int first_ink_rows, second_ink_rows;
    const char* plain_first;  // on the middle row when the letters cannot show it
    const char* plain_second;
};

class Names : public testing::TestWithParam<NameCase> {};

TEST_P(Names, SplitAtTheFirstBlankOrHyphen) {
    const NameCase& c = GetParam();
    auto first = first_name_banner(c.maker);
    auto second = surname_banner(c.maker);
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 4u);
    for (const std::string& row : first) EXPECT_EQ(row.size(), 40u);
    for (const std::string& row : second) EXPECT_EQ(row.size(), 39u);
    EXPECT_EQ(rows_with_ink(first), c.first_ink_rows);
    EXPECT_EQ(rows_with_ink(second), c.second_ink_rows);
    if (*c.plain_first != '\0') {
        EXPECT_NE(first[3].find(c.plain_first), std::string::npos) << first[3];
    }
    if (*c.plain_second != '\0') {
        EXPECT_NE(second[2].find(c.plain_second), std::string::npos) << second[2];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Makers, Names,
    testing::Values(NameCase{"hyphenated", "Nuppelchen-Team", 6, 4, "", ""},
                    NameCase{"with_a_blank", "Nuppelchen Team", 6, 4, "", ""},
                    NameCase{"surname_in_small_letters", "Nuppelchen team", 6, 4, "", ""},
                    NameCase{"blanks_around", "  Nuppelchen  Team ", 6, 4, "", ""},
                    NameCase{"one_word_only", "Nuppelchen", 6, 0, "", ""},
                    NameCase{"letters_without_glyphs", "Zora Quist", 1, 1, "Zora", "QUIST"},
                    NameCase{"too_long_for_the_row", "Nuppelchenuppelchenuppelchen Team", 1, 4,
                             "Nuppelchenuppelchenuppelchen", ""},
                    NameCase{"nothing_at_all", "", 0, 0, "", ""}),
    [](const testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

}  // namespace
