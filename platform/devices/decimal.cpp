#include "platform/devices/decimal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pc {

std::from_chars_result parse_decimal(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* digits = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    std::ptrdiff_t count = p - digits;
    if (p != last && *p == '.') {
        const char* frac = ++p;
        while (p != last && *p >= '0' && *p <= '9') ++p;
        count += p - frac;
    }
    if (count == 0) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exp = q;
        while (q != last && *q >= '0' && *q <= '9') ++q;
        if (q != exp) p = q;
    }
    // Only what was checked above reaches strtod, so neither its hexadecimal
    // nor its infinities nor the locale can ever come in.
    std::string text(first, p);
    errno = 0;
    double v = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(v) || v == 0.0)) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc()};
}

}  // namespace pc
