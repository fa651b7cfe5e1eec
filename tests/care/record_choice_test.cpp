// Which copy of the record a start trusts, case by case.
#include "care/record_choice.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

RecordFields record(const std::string& date, const std::string& time, int age = 3) {
    return {"nein", std::to_string(age), "2", "2", "0", "123", date, "20", "0", "123", "123", time};
}

const RecordFields kMorning = record("12-23-2026", "09:00:00");
const RecordFields kNoon = record("12-23-2026", "12:00:00", 4);
const RecordFields kYesterday = record("12-22-2026", "23:59:59", 5);
const RecordFields kInstall = {"ja"};

struct ChoiceCase {
    const char* name;
    std::optional<RecordFields> root, home;
    TrustedCopy want;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RecordChoice, TrustsTheRightCopy) {
    EXPECT_EQ(choose_record(GetParam().root, GetParam().home), GetParam().want);
}

RecordFields without_last(RecordFields f) {
    f.pop_back();
    return f;
}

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
        ChoiceCase{"home_install_root_missing", std::nullopt, kInstall, TrustedCopy::NEITHER}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(WholeRecord, NeedsTwelveFieldsAndARealDateAndTime) {
    EXPECT_TRUE(is_whole_record(kMorning));
    EXPECT_TRUE(is_whole_record(record("02-29-2028", "00:00:00"))) << "a leap day";
    EXPECT_FALSE(is_whole_record(record("02-29-2027", "00:00:00")));
    EXPECT_FALSE(is_whole_record(record("12-23-2026", "12:60:00")));
    EXPECT_FALSE(is_whole_record(record("1-23-2026", "12:00:00")));
    EXPECT_FALSE(is_whole_record(record("00-23-2026", "12:00:00")));
    EXPECT_FALSE(is_whole_record(record("12-23-2026", "12:00:0x")));
    RecordFields longer = kMorning;
    longer.push_back("extra");
    EXPECT_TRUE(is_whole_record(longer)) << "fields beyond the twelfth are ignored";
    EXPECT_FALSE(is_whole_record(kInstall));
}

}  // namespace
