// fenster.txt: any text gives the defaults or settings in their ranges, and
// what is written of them reads back as the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/frontends/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    pc::WindowSettings s = pc::parse_window_settings(text);
    if ((s.width == 0) != (s.height == 0)) std::abort();
    if (s.width != 0 && (s.width < 100 || s.width > 16384 || s.height < 100 || s.height > 16384)) {
        std::abort();
    }
    if (!(pc::parse_window_settings(pc::format_window_settings(s)) == s)) std::abort();
    return 0;
}
