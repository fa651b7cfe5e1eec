/*
 * Turns seconds since the epoch into a local date and time, and a typed local time back into
 * seconds. Calendar::local_at takes the real local time from localtime_r, remembers it for the
 * last second asked about, and then shifts the date by way of a day number. parse_start_time goes
 * the other way through mktime and knows nothing of the shift.
 */
#include "platform/devices/calendar.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace pc {
namespace {

void civil_from_days(std::int64_t z, int* y, int* m, int* d) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(yy + (*m <= 2));
}

}  // namespace

// Years are counted from March, which puts the leap day last. 1970-01-01 becomes day 306 of year
// 1969, in all 719468 days, so the result is 0.
std::int64_t days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy =
        (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

int days_in_month(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

LocalTime Calendar::local_at(double epoch_seconds) const {
    // floor keeps the fraction from going negative before the epoch: -0.25 gives second -1 and
    // fraction 0.75.
    double whole = std::floor(epoch_seconds);
    auto secs = static_cast<std::int64_t>(whole);
    if (secs != cached_second_) {
        auto t = static_cast<std::time_t>(secs);
        std::tm tm{};
        localtime_r(&t, &tm);
        cached_ = LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                            tm.tm_min,         tm.tm_sec,     0.0};
        cached_second_ = secs;
    }
    // The cache holds the unshifted date, so changing the offset needs no clearing.
    LocalTime lt = cached_;
    lt.second_fraction = epoch_seconds - whole;
    if (offset_days_ != 0) {
        civil_from_days(days_from_civil(lt.year, lt.month, lt.day) + offset_days_, &lt.year,
                        &lt.month, &lt.day);
    }
    return lt;
}

double local_epoch_seconds(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Lets mktime work out whether summer time applies.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

bool parse_start_time(const std::string& text, double* epoch_seconds) {
    int y, mo, d, h, mi, s;
    char tail;
    // The trailing %c matches only when something follows the seconds; the count is then 7 and the
    // text is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) !=
        6) {
        return false;
    }
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo) || h > 23 || mi > 59 ||
        s > 59 || h < 0 || mi < 0 || s < 0) {
        return false;
    }
    double t = local_epoch_seconds(y, mo, d, h, mi, s);
    if (t == -1.0) return false;
    *epoch_seconds = t;
    return true;
}

}  // namespace pc
