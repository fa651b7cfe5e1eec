// The terminal's key decoder on any bytes, cut anywhere: it never claims
// more bytes than it got, and what it leaves is the start of a sequence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/frontends/terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    bool no_more_follow = (data[0] & 1) != 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    pc::DecodedKeys d = pc::decode_terminal_keys(bytes, no_more_follow);
    if (d.consumed > bytes.size()) std::abort();
    if (no_more_follow && d.consumed != bytes.size()) std::abort();
    if (d.consumed < bytes.size() && bytes[d.consumed] != '\x1b') std::abort();
    return 0;
}
