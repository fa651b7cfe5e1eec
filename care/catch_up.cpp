// The days spent away. Only day and month numbers count, with fixed month
// lengths and no year: equal days in different months catch up nothing, and
// February has 28 days in every year. These are the game's rules of old and
// are kept as they are.
#include "care/catch_up.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "care/care.h"

namespace {

// The number in two characters of a date or time text, from `first` (1-based);
// missing characters read as an empty text, which gives 0.
std::int16_t number_at(const std::string& text, std::size_t first) {
    std::size_t from = first - 1;
    if (from >= text.size()) return 0;
    return to_int16(text_to_number(std::string_view(text).substr(from, 2)));
}

struct DayMonth {
    std::int16_t day = 0;
    std::int16_t month = 0;
};

// Asks the clock whether it reads dates day first. Ours reads the month
// first, so the probe fails and the month-first reading follows, matching
// the MM-DD-YYYY form of date_text.
bool dates_day_first() {
    std::string today = date_text();
    bool day_first = set_date("22-04-2001");
    set_date(today);
    return day_first;
}

DayMonth read_date(const std::string& text, bool day_first) {
    if (day_first) return {number_at(text, 1), number_at(text, 4)};
    return {number_at(text, 4), number_at(text, 1)};
}

// 0 for a month outside 1..12.
int month_length(int month) {
    constexpr std::array<int, 12> LENGTHS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return LENGTHS[std::size_t(month - 1)];
}

void wake(PetState& p) {
    p.asleep = FLAG_CLEAR;
    p.lights_out = FLAG_CLEAR;
}

}  // namespace

int absence_penalty(int gap_days) {
    struct Step {
        int from_days;
        int penalty;
    };
    constexpr std::array<Step, 5> STEPS = {{{20, 50}, {15, 37}, {10, 25}, {7, 15}, {4, 6}}};
    for (const auto& s : STEPS) {
        if (gap_days >= s.from_days) return s.penalty;
    }
    return 0;
}

void catch_up(PetState& p, RunValues& v) {
    bool day_first = dates_day_first();
    DayMonth today = read_date(date_text(), day_first);
    DayMonth stored = read_date(p.saved_date, day_first);
    bool same_day = today.day == stored.day;

    if (!same_day) {
        std::int16_t gap_days = 0;
        bool long_absence = false;
        int months_on = today.month - stored.month;
        if (months_on == 0) {
            gap_days = to_int16(today.day - stored.day);
        } else if (months_on > 1) {
            // Two months or more alone: the pet has not survived it.
            p.neglect = DEAD_AT;
            p.satiety = 0;
            p.happiness = 0;
            long_absence = true;
        } else if (int length = month_length(stored.month); length > 0) {
            // One month on, or a smaller month number after the turn of the year.
            gap_days = to_int16(today.day - stored.day + length);
        }
        if (!long_absence) {
            add16(p.age_days, gap_days);
            add16(p.satiety, -gap_days);
            add16(p.happiness, -gap_days);
            add16(p.neglect, gap_days + absence_penalty(gap_days));
        }
    }

    int hour_gap = number_at(time_text(), 1) - number_at(p.saved_time, 1);
    if (is_set(p.asleep) && same_day && hour_gap >= 4) wake(p);
    // A pet still asleep keeps the time it was put to bed, so a later start
    // on the same day can tell how long it has slept.
    if (is_set(p.asleep)) v.keep_saved_time = FLAG_SET;
    if (!same_day) wake(p);
}
