// The calendar of the machine: the local date and time of a moment, as DOS
// showed them, on the game's own calendar. set_date moves that calendar by
// whole days; the computer's is never touched.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

struct LocalTime {
    int year, month, day, hour, minute, second;
    double second_fraction;  // 0 <= f < 1
};

class Calendar {
  public:
    // The local date and time, on the game's calendar, at a moment given in
    // seconds since the epoch.
    LocalTime local_at(double epoch_seconds) const;
    // Days the game's calendar stands apart from the real one.
    int offset_days() const { return offset_days_; }
    void set_offset_days(int days) { offset_days_ = days; }
    // The game's calendar as true as the computer's.
    void reset() { offset_days_ = 0; }

  private:
    int offset_days_ = 0;
    // The panel asks for the time twice in every pass of the care loop; the
    // local date of a second only needs working out once.
    mutable std::int64_t cached_second_ = INT64_MIN;
    mutable LocalTime cached_{};
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t days_from_civil(int y, int m, int d);
int days_in_month(int y, int m);
// A local date and time in seconds since the epoch.
double local_epoch_seconds(int y, int mo, int d, int h, int mi, int s);
// "YYYY-MM-DD HH:MM:SS" as local time, in seconds since the epoch.
bool parse_start_time(const std::string& text, double* epoch_seconds);

}  // namespace pc
