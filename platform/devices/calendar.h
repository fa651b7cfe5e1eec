// The clock and calendar of the machine: the BIOS tick counter and the DOS
// date, both running on machine time from the frontend's start moment. The
// game's own calendar can be moved by set_date; the computer's never is.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

struct LocalTime {
    int year, month, day, hour, minute, second;
    double second_fraction;  // 0 <= f < 1
};

// The local date and time at this moment of machine time.
LocalTime local_now();
// Days the game's calendar stands apart from the real one.
int calendar_offset_days();
void set_calendar_offset_days(int days);

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t days_from_civil(int y, int m, int d);
int days_in_month(int y, int m);
// A local date and time in seconds since the epoch.
double local_epoch_seconds(int y, int mo, int d, int h, int mi, int s);
// "YYYY-MM-DD HH:MM:SS" as local time, in seconds since the epoch.
bool parse_start_time(const std::string& text, double* epoch_seconds);

}  // namespace pc
