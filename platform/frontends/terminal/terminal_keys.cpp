#include "platform/frontends/terminal/terminal_keys.h"

namespace pc {

namespace {

constexpr char ESC = 0x1b;

bool arrow_scan(char final_byte, std::uint8_t& scan) {
    switch (final_byte) {
        case 'A':
            scan = SCAN_UP;
            return true;
        case 'B':
            scan = SCAN_DOWN;
            return true;
        case 'C':
            scan = SCAN_RIGHT;
            return true;
        case 'D':
            scan = SCAN_LEFT;
            return true;
        default:
            return false;
    }
}

// Length of the escape sequence at s[0] == ESC, 0 when it is cut off, or
// 1 when the ESC is not followed by a sequence introducer (a lone ESC).
std::size_t sequence_length(std::string_view s) {
    if (s.size() < 2) return 0;
    if (s[1] == 'O') return s.size() < 3 ? 0 : 3;
    if (s[1] != '[') return 1;
    // CSI: parameter and intermediate bytes, then one final byte.
    for (std::size_t i = 2; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x40 && b <= 0x7e) return i + 1;
        if (b < 0x20 || b > 0x3f) return i;  // broken off: drop what came so far
    }
    return 0;
}

}  // namespace

DecodedKeys decode_terminal_keys(std::string_view bytes, bool no_more_follow) {
    DecodedKeys out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == ESC) {
            std::size_t len = sequence_length(bytes.substr(i));
            if (len == 0 && !no_more_follow) break;
            if (len <= 1) {
                out.keys.push_back({ESC, 0});
                ++i;
                continue;
            }
            std::uint8_t scan = 0;
            if (arrow_scan(bytes[i + len - 1], scan)) {
                out.keys.push_back({0, scan});
            } else if (bytes.substr(i, len) == "\x1b[21~") {
                ++out.mute_presses;
            }
            i += len;
            continue;
        }
        if (b == '\r' || b == '\n') {
            out.keys.push_back({13, 0});
            // CR LF from a paste is one Enter, not two.
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (b == 0x7f || b == 0x08) {
            out.keys.push_back({8, 0});
        } else if (b == 0x03) {
            out.interrupt = true;
        } else if (b >= 0x20 && b < 0x7f) {
            out.keys.push_back({static_cast<char>(b), 0});
        }
        // Other control bytes and UTF-8 (umlauts included) have no key the
        // game reads; they are dropped.
        ++i;
    }
    out.consumed = i;
    return out;
}

}  // namespace pc
