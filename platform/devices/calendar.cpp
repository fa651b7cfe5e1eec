#include "platform/devices/calendar.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/machine.h"
#include "platform/pc.h"

namespace pc {
namespace {

int g_offset_days = 0;

constexpr double BIOS_TICK_HZ = 18.2065;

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

std::int64_t days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

int days_in_month(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

int calendar_offset_days() { return g_offset_days; }
void set_calendar_offset_days(int days) { g_offset_days = days; }

LocalTime local_now() {
    Machine& m = machine();
    double base = m.frontend() != nullptr ? m.frontend()->start_epoch_seconds() : 0.0;
    double t = base + static_cast<double>(m.now_ns()) / 1e9;
    double whole = std::floor(t);
    auto secs = static_cast<std::time_t>(whole);
    // The panel asks for the time twice in every pass of the care loop; the
    // calendar only needs working out once a second.
    static std::time_t cached_secs = -1;
    static std::tm tm{};
    if (secs != cached_secs) {
        localtime_r(&secs, &tm);
        cached_secs = secs;
    }
    LocalTime lt{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, t - whole};
    if (g_offset_days != 0) {
        civil_from_days(days_from_civil(lt.year, lt.month, lt.day) + g_offset_days, &lt.year, &lt.month,
                        &lt.day);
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
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

bool parse_start_time(const std::string& text, double* epoch_seconds) {
    int y, mo, d, h, mi, s;
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) {
        return false;
    }
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo) || h > 23 || mi > 59 || s > 59 ||
        h < 0 || mi < 0 || s < 0) {
        return false;
    }
    double t = local_epoch_seconds(y, mo, d, h, mi, s);
    if (t == -1.0) return false;
    *epoch_seconds = t;
    return true;
}

}  // namespace pc

using pc::LocalTime;

float seconds_since_midnight() {
    LocalTime t = pc::local_now();
    double since = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.second_fraction;
    double ticks = std::floor(since * pc::BIOS_TICK_HZ);
    return static_cast<float>(ticks / pc::BIOS_TICK_HZ);
}

std::string date_text() {
    LocalTime t = pc::local_now();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year % 10000);
    return buf;
}

std::string time_text() {
    LocalTime t = pc::local_now();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

bool set_date(std::string_view s) {
    // DOS reads the date month first: mm-dd-yy or mm-dd-yyyy, '-' or '/'.
    int part[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int idx = 0;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            if (++digits[idx] > 4) return false;
            part[idx] = part[idx] * 10 + (c - '0');
        } else if ((c == '-' || c == '/' || c == '.') && idx < 2 && digits[idx] > 0) {
            ++idx;
        } else {
            return false;
        }
    }
    if (idx != 2 || digits[2] == 0 || digits[0] > 2 || digits[1] > 2) return false;
    int month = part[0], day = part[1], year = part[2];
    if (digits[2] <= 2) year += year < 80 ? 2000 : 1900;
    if (year < 1980 || year > 2099) return false;
    if (month < 1 || month > 12 || day < 1 || day > pc::days_in_month(year, month)) return false;
    LocalTime now = pc::local_now();
    std::int64_t shown = pc::days_from_civil(now.year, now.month, now.day);
    std::int64_t wanted = pc::days_from_civil(year, month, day);
    pc::set_calendar_offset_days(pc::calendar_offset_days() + static_cast<int>(wanted - shown));
    return true;
}
