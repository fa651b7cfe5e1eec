// The speaker's music strings: any text parses into notes of sensible
// pitch and length, and the state it leaves stays in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/devices/speaker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view s(reinterpret_cast<const char*>(data), size);
    pc::MusicState st;
    for (const pc::Note& n : pc::parse_music(s, st)) {
        if (!std::isfinite(n.freq_hz) || n.freq_hz <= 0 || n.sound_us < 0 || n.silent_us < 0)
            std::abort();
    }
    if (st.octave < 0 || st.octave > 6 || st.length < 1) std::abort();
    return 0;
}
