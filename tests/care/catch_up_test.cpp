// The days away, checked against hand-worked dates: each case starts the
// machine clock at a local date and time and catches up a saved record.
#include <gtest/gtest.h>

#include "care/care.h"
#include "platform/devices/calendar.h"
#include "tests/support/test_machine.h"

namespace {

struct CatchUpCase {
    const char* name;
    const char* saved_date;  // MM-DD-YYYY
    const char* saved_time;
    bool asleep;
    const char* start;  // local "YYYY-MM-DD HH:MM:SS"
    int age, satiety, happiness, neglect;
    bool asleep_after;
    bool keep_saved_time;
};

// The record before every case: age 20, satiety 2, happiness 2, neglect 20.
const CatchUpCase CASES[] = {
    {"three_days", "05-10-2023", "12:00:00", false, "2023-05-13 12:00:00", 23, -1, -1, 23, false,
     false},
    {"into_february", "01-28-2023", "12:00:00", false, "2023-02-02 12:00:00", 25, -3, -3, 31, false,
     false},
    {"end_of_april", "04-30-2023", "12:00:00", false, "2023-05-01 12:00:00", 21, 1, 1, 21, false,
     false},
    {"may_to_june", "05-15-2023", "12:00:00", false, "2023-06-20 12:00:00", 56, -34, -34, 106,
     false, false},
    {"leap_february", "02-27-2024", "12:00:00", false, "2024-03-01 12:00:00", 22, 0, 0, 22, false,
     false},
    {"new_year", "12-31-2023", "12:00:00", false, "2024-01-02 12:00:00", 22, 0, 0, 22, false,
     false},
    {"november_to_january", "11-20-2023", "12:00:00", false, "2024-01-05 12:00:00", 35, -13, -13,
     72, false, false},
    {"clock_set_back", "05-20-2023", "12:00:00", false, "2023-05-10 12:00:00", 10, 12, 12, 10,
     false, false},
    {"same_day_next_month", "03-05-2023", "20:00:00", true, "2023-04-05 21:00:00", 20, 2, 2, 20,
     true, true},
    {"same_day_next_year", "03-05-2023", "12:00:00", false, "2024-03-05 12:00:00", 20, 2, 2, 20,
     false, false},
    {"two_months_away", "03-04-2023", "12:00:00", false, "2023-05-06 12:00:00", 20, 0, 0, 60, false,
     false},
    {"two_months_same_day", "03-05-2023", "12:00:00", false, "2023-05-05 12:00:00", 20, 2, 2, 20,
     false, false},
    {"empty_record_january", "", "", false, "2023-01-10 12:00:00", 20, 2, 2, 20, false, false},
    {"asleep_three_hours", "05-10-2023", "20:15:00", true, "2023-05-10 23:59:00", 20, 2, 2, 20,
     true, true},
    {"asleep_four_hours", "05-10-2023", "08:15:00", true, "2023-05-10 12:00:00", 20, 2, 2, 20,
     false, false},
    {"asleep_next_day", "05-10-2023", "20:15:00", true, "2023-05-11 00:30:00", 21, 1, 1, 21, false,
     true},
};

class CatchUp : public testing::TestWithParam<CatchUpCase> {};

TEST_P(CatchUp, ChangesTheRecordByTheDaysAway) {
    const CatchUpCase& c = GetParam();
    testing_support::TestMachine tm;
    double start = 0;
    ASSERT_TRUE(pc::parse_start_time(c.start, &start));
    tm.frontend.start_epoch = start - double(tm.m.now_us()) / 1e6;

    PetState pet;
    pet.new_pet = "nein";
    pet.age_days = 20;
    pet.satiety = 2;
    pet.happiness = 2;
    pet.neglect = 20;
    pet.saved_date = c.saved_date;
    pet.saved_time = c.saved_time;
    pet.asleep = c.asleep ? FLAG_SET : FLAG_CLEAR;
    pet.lights_out = pet.asleep;
    RunValues run;

    std::string today = date_text();
    catch_up(pet, run);

    EXPECT_EQ(pet.age_days, c.age);
    EXPECT_EQ(pet.satiety, c.satiety);
    EXPECT_EQ(pet.happiness, c.happiness);
    EXPECT_EQ(pet.neglect, c.neglect);
    EXPECT_EQ(is_set(pet.asleep), c.asleep_after);
    EXPECT_EQ(is_set(pet.lights_out), c.asleep_after);
    EXPECT_EQ(run.keep_saved_time == FLAG_SET, c.keep_saved_time);
    EXPECT_EQ(date_text(), today) << "the date probe must leave the calendar where it was";
}

INSTANTIATE_TEST_SUITE_P(Dates, CatchUp, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
