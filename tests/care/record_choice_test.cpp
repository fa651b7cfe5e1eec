// Which copy of the record a start trusts, case by case.
#include "care/record_choice.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Puts the date at index 6 and the time at index 11, so a case can spoil either without touching
// the other ten fields. The strings stand here without the quotes they carry in the files on disk.
RecordFields record(const std::string& date, const std::string& time, int age = 3) {
    return {"nein", std::to_string(age), "2", "2", "0", "123", date, "20", "0", "123", "123", time};
}

const RecordFields kMorning = record("12-23-2026", "09:00:00");
const RecordFields kNoon = record("12-23-2026", "12:00:00", 4);
// Its time of day is the latest of the three but its date the earliest: 23:59:59 on the 22nd must
// lose to 09:00:00 on the 23rd, so comparing times without dates would fail home_newer_by_a_day.
const RecordFields kYesterday = record("12-22-2026", "23:59:59", 5);
// A single field, so not a whole record. As the root copy it is still trusted when home offers
// nothing better, while the same line in the home copy counts for nothing:
// home_install_root_missing expects NEITHER.
const RecordFields kInstall = {"ja"};

struct ChoiceCase {
    const char* name;
    // nullopt stands for a copy that is absent, an empty RecordFields for one that is there but
    // holds no lines; both must lose to a whole copy.
    std::optional<RecordFields> root, home;
    TrustedCopy want;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChoiceCase. A failure then shows the case's name instead of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RecordChoice, TrustsTheRightCopy) {
    EXPECT_EQ(choose_record(GetParam().root, GetParam().home), GetParam().want);
}

// Works on its own copy, so the shared constants stay whole. Needs at least one field; from a
// twelve-field record it takes the time and leaves eleven.
RecordFields without_last(RecordFields f) {
    f.pop_back();
    return f;
}

// Puts n at index 12, the place save_number reads, but only if f comes in with exactly twelve
// fields.
RecordFields numbered(RecordFields f, const std::string& n) {
    f.push_back(n);
    return f;
}

// Only the first field changes, so the record keeps its twelve. That is enough to turn the answer:
// with the date 13-20-2026 a living pet is trusted and a dead one is not.
RecordFields died(RecordFields f) {
    f[0] = "ja";
    return f;
}

// Later by the clock than kMorning, which sets clock against number: home with number 6 and a 2026
// date beats root with 5 and 2099. With 7 on both sides root wins, although home then has the
// later date.
const RecordFields kAhead = record("12-23-2099", "09:00:00", 6);

// Root wins every tie, and a numbered copy beats one without a number on either side. The case
// names become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Copies, RecordChoice,
    ::testing::Values(
        ChoiceCase{"both_the_same", kMorning, kMorning, TrustedCopy::ROOT},
        ChoiceCase{"home_newer_the_same_day", kMorning, kNoon, TrustedCopy::HOME},
        ChoiceCase{"home_newer_by_a_day", kYesterday, kMorning, TrustedCopy::HOME},
        ChoiceCase{"root_newer", kNoon, kMorning, TrustedCopy::ROOT},
        ChoiceCase{"home_missing", kMorning, std::nullopt, TrustedCopy::ROOT},
        ChoiceCase{"home_damaged", kMorning, RecordFields{"nein", "3"}, TrustedCopy::ROOT},
        ChoiceCase{"root_missing", std::nullopt, kMorning, TrustedCopy::HOME},
        ChoiceCase{"root_empty", RecordFields{}, kMorning, TrustedCopy::HOME},
        ChoiceCase{"root_short_of_a_field", without_last(kNoon), kMorning, TrustedCopy::HOME},
        ChoiceCase{"root_without_time", record("12-23-2026", ""), kMorning, TrustedCopy::HOME},
        ChoiceCase{"root_day_first", record("23-12-2026", "09:00:00"), kMorning, TrustedCopy::HOME},
        ChoiceCase{"root_february_30", record("02-30-2026", "09:00:00"), kMorning,
                   TrustedCopy::HOME},
        ChoiceCase{"root_hour_24", record("12-23-2026", "24:00:00"), kMorning, TrustedCopy::HOME},
        ChoiceCase{"root_install", kInstall, std::nullopt, TrustedCopy::ROOT},
        ChoiceCase{"root_install_home_newborn", kInstall, kMorning, TrustedCopy::HOME},
        ChoiceCase{"neither", RecordFields{"nein"}, RecordFields{""}, TrustedCopy::NEITHER},
        ChoiceCase{"nothing_there", std::nullopt, std::nullopt, TrustedCopy::NEITHER},
        ChoiceCase{"home_install_root_missing", std::nullopt, kInstall, TrustedCopy::NEITHER},
        // A living pet is played whatever its saved moment holds.
        ChoiceCase{"root_living_month_13", record("13-20-2026", "09:00:00"), std::nullopt,
                   TrustedCopy::ROOT},
        ChoiceCase{"home_living_empty_date", std::nullopt, record("", ""), TrustedCopy::HOME},
        ChoiceCase{"both_living_odd", record("12-32-2026", "25:00:00"), record("", ""),
                   TrustedCopy::ROOT},
        ChoiceCase{"dead_pet_odd_date", died(record("13-20-2026", "09:00:00")), std::nullopt,
                   TrustedCopy::NEITHER},
        // The save number decides, not the clock.
        ChoiceCase{"root_ahead_home_numbered_later", numbered(kAhead, "5"), numbered(kMorning, "6"),
                   TrustedCopy::HOME},
        ChoiceCase{"root_numbered_later", numbered(kMorning, "7"), numbered(kAhead, "6"),
                   TrustedCopy::ROOT},
        ChoiceCase{"same_number", numbered(kMorning, "7"), numbered(kAhead, "7"),
                   TrustedCopy::ROOT},
        ChoiceCase{"only_home_numbered", kAhead, numbered(kMorning, "1"), TrustedCopy::HOME},
        ChoiceCase{"only_root_numbered", numbered(kMorning, "1"), kAhead, TrustedCopy::ROOT},
        ChoiceCase{"home_number_garbage", kMorning, numbered(kNoon, "x7"), TrustedCopy::HOME},
        ChoiceCase{"numbered_odd_home_wins", numbered(record("", ""), "3"),
                   numbered(record("13-01-2026", "09:00:00"), "4"), TrustedCopy::HOME}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(WholeRecord, NeedsTwelveFieldsAndARealDateAndTime) {
    EXPECT_TRUE(is_whole_record(kMorning));
    EXPECT_TRUE(is_whole_record(record("02-29-2028", "00:00:00"))) << "a leap day";
    // 2027 is not divisible by four, so the day accepted for 2028 does not exist here.
    EXPECT_FALSE(is_whole_record(record("02-29-2027", "00:00:00")));
    EXPECT_FALSE(is_whole_record(record("12-23-2026", "12:60:00")));
    // Month 1 would be in range; it is the missing leading zero that spoils the date.
    EXPECT_FALSE(is_whole_record(record("1-23-2026", "12:00:00")));
    EXPECT_FALSE(is_whole_record(record("00-23-2026", "12:00:00")));
    EXPECT_FALSE(is_whole_record(record("12-23-2026", "12:00:0x")));
    // Index 12 is where the save number stands, so whatever is found there, even text that is no
    // number, must not make the twelve fields before it unusable.
    RecordFields longer = kMorning;
    longer.push_back("extra");
    EXPECT_TRUE(is_whole_record(longer)) << "fields beyond the twelfth are ignored";
    EXPECT_FALSE(is_whole_record(kInstall));
}

TEST(SaveNumber, ReadFromTheLineAfterTheTwelveFields) {
    EXPECT_EQ(save_number(numbered(kMorning, "42")), 42u);
    EXPECT_EQ(save_number(kMorning), std::nullopt) << "a record from before the numbering";
    EXPECT_EQ(save_number(numbered(kMorning, "")), std::nullopt);
    EXPECT_EQ(save_number(numbered(kMorning, "-1")), std::nullopt);
    // A parser that stops at the first odd character would return 1 here. The line has to be
    // digits throughout, or there is no number at all.
    EXPECT_EQ(save_number(numbered(kMorning, "1e9")), std::nullopt);
    // Nineteen nines would still fit an unsigned 64-bit integer, so what refuses them is the limit
    // of eighteen digits, whose largest value is accepted below.
    EXPECT_EQ(save_number(numbered(kMorning, "9999999999999999999")), std::nullopt)
        << "beyond the digits a save number has";
    EXPECT_EQ(save_number(numbered(kMorning, "999999999999999999")), 999999999999999999u);
}

}  // namespace
