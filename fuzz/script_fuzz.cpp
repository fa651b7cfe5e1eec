// The headless key script: any text is either refused with a line number or
// gives steps in time order, none before the start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/frontends/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<pc::ScriptStep> steps;
    std::string error;
    if (!pc::parse_script(text, &steps, &error)) {
        if (error.rfind("Zeile ", 0) != 0) std::abort();
        return 0;
    }
    std::int64_t last = 0;
    for (const pc::ScriptStep& s : steps) {
        if (s.at_us < last) std::abort();
        if (s.kind == pc::ScriptStep::SHOT &&
            (s.shot_name.empty() || s.shot_name.find('/') != std::string::npos)) {
            std::abort();
        }
        last = s.at_us;
    }
    return 0;
}
