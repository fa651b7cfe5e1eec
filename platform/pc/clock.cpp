// The BIOS tick counter and the DOS date and time, all running on machine
// time from the frontend's start moment.
#include <cmath>
#include <cstdio>

#include "platform/devices/calendar.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"

using pc::LocalTime;

namespace {

constexpr double BIOS_TICK_HZ = 18.2065;

// The local date and time at this moment of machine time.
LocalTime local_now() {
    pc::drawing::looked_outside();
    pc::Machine& m = pc::machine();
    double base = m.frontend() != nullptr ? m.frontend()->start_epoch_seconds() : 0.0;
    return m.calendar.local_at(base + static_cast<double>(m.now_ns()) / 1e9);
}

}  // namespace

float seconds_since_midnight() {
    LocalTime t = local_now();
    double since = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.second_fraction;
    double ticks = std::floor(since * BIOS_TICK_HZ);
    return static_cast<float>(ticks / BIOS_TICK_HZ);
}

std::string date_text() {
    LocalTime t = local_now();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year % 10000);
    return buf;
}

std::string time_text() {
    LocalTime t = local_now();
    // The status panel asks twice in every pass of the care loop: written
    // by hand when every part has two digits, as it always has.
    auto two = [](int v) { return v >= 0 && v <= 99; };
    if (two(t.hour) && two(t.minute) && two(t.second)) {
        const char text[8] = {
            static_cast<char>('0' + t.hour / 10),   static_cast<char>('0' + t.hour % 10),   ':',
            static_cast<char>('0' + t.minute / 10), static_cast<char>('0' + t.minute % 10), ':',
            static_cast<char>('0' + t.second / 10), static_cast<char>('0' + t.second % 10)};
        return std::string(text, sizeof text);
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

bool set_date(std::string_view s) {
    pc::drawing::looked_outside();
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
    LocalTime now = local_now();
    std::int64_t shown = pc::days_from_civil(now.year, now.month, now.day);
    std::int64_t wanted = pc::days_from_civil(year, month, day);
    pc::Calendar& calendar = pc::machine().calendar;
    calendar.set_offset_days(calendar.offset_days() + static_cast<int>(wanted - shown));
    return true;
}
