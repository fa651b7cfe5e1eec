// A recording's script.txt as a replay reads it: refused with a reason, or
// read with every number in its range, and an incomplete one never taken
// for a whole run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/devices/calendar.h"
#include "platform/frontends/recording/recorded_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    pc::RecordedScript r;
    std::string error;
    if (!pc::parse_recorded_script(text, &r, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    // What is played is the text's whole lines.
    if (text.compare(0, r.playable.size(), r.playable) != 0) std::abort();
    if (!r.playable.empty() && r.playable.back() != '\n') std::abort();
    if (r.playable.size() != text.size() && r.incomplete.empty()) std::abort();
    double epoch = 0;
    if (!pc::parse_start_time(r.start, &epoch)) std::abort();
    if (r.end_s < 0) {
        // No end: incomplete, and nothing to compare the end with.
        if (r.end_s != -1 || r.incomplete.empty() || !r.end_text.empty()) std::abort();
    } else if (!std::isfinite(r.end_s) || r.end_s > pc::MAX_RECORDED_END_S || r.end_text.empty()) {
        std::abort();
    }
    if (!(r.last_step_s >= 0) || !std::isfinite(r.last_step_s)) std::abort();
    return 0;
}
