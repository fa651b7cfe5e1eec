/*
 * Turns a tone's microsecond counts into seconds with six decimals, so that no whole microsecond
 * is lost.
 */
#include "platform/frontends/sound_log.h"

#include <cstdio>

namespace pc {

std::string sound_log_line(const Tone& t) {
    char line[96];
    std::snprintf(line, sizeof line, "%.6f %.4f %.6f\n", static_cast<double>(t.start_us) / 1e6,
                  t.freq_hz, static_cast<double>(t.duration_us) / 1e6);
    return line;
}

}  // namespace pc
