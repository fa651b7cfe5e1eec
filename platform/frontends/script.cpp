/*
 * Turns the text of a key script into timed steps, and turns a key back into the name a script
 * uses for it. Parsing runs line by line: waits only move a running clock in nanoseconds, while
 * key, shot and stop steps are stamped with that clock in microseconds, so steps come out in time
 * order. Reading and naming keys share one table and the same two prefixes, so a change to either
 * must keep both directions in agreement. Nothing is kept between calls.
 */
#include "platform/frontends/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/devices/decimal.h"

namespace pc {
namespace {

// Stripping \r as well lets a script with CRLF line ends parse like one with plain newlines.
std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

struct NamedKey {
    const char* name;
    KeyPress key;
};

// The keys without a printable character of their own. Where two names give
// the same key (CTRL-M is ENTER), the first is the one a recording writes.
constexpr NamedKey NAMED_KEYS[] = {
    {"ESC", {27, 0}},           {"ENTER", {13, 0}},       {"SPACE", {' ', 0}},
    {"UP", {0, SCAN_UP}},       {"DOWN", {0, SCAN_DOWN}}, {"LEFT", {0, SCAN_LEFT}},
    {"RIGHT", {0, SCAN_RIGHT}}, {"TAB", {9, 0}},          {"BACKSPACE", {8, 0}},
    {"HOME", {0, 0x47}},        {"END", {0, 0x4F}},       {"PGUP", {0, 0x49}},
    {"PGDN", {0, 0x51}},        {"INSERT", {0, 0x52}},    {"DELETE", {0, 0x53}},
    {"F1", {0, 0x3B}},          {"F2", {0, 0x3C}},        {"F3", {0, 0x3D}},
    {"F4", {0, 0x3E}},          {"F5", {0, 0x3F}},        {"F6", {0, 0x40}},
    {"F7", {0, 0x41}},          {"F8", {0, 0x42}},
};

// Ctrl with a letter: the control characters 1 to 26.
constexpr std::string_view CTRL_PREFIX = "CTRL-";
// Any other key as its two codes: CODE:character:scan, both decimal.
constexpr std::string_view CODE_PREFIX = "CODE:";

bool same_key(const KeyPress& a, const KeyPress& b) {
    return a.ch == b.ch && a.scan == b.scan;
}

// from_chars stops quietly at the first character it can't use, so the end pointer is checked too:
// "12x" is refused, as are "256" and "-1". *out is written only on success.
bool parse_byte(std::string_view text, int* out) {
    int v = -1;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() || v < 0 ||
        v > 255) {
        return false;
    }
    *out = v;
    return true;
}

// One wait adds at most 1e9 s, which is 1e18 ns. On top of this cap of about 2.3e18 the sum stays
// well under INT64_MAX (about 9.2e18), so it can be clamped after the addition without
// overflowing.
constexpr std::int64_t MAX_SCRIPT_NS = INT64_MAX / 4;

// A wait's seconds in nanoseconds: a plain decimal exactly (rounded at the
// tenth digit), any other number as the double it reads as.
std::int64_t wait_ns(std::string_view text, double seconds) {
    std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    auto digits = [](std::string_view d) {
        for (char c : d) {
            if (c < '0' || c > '9') return false;
        }
        return true;
    };
    // Nine whole digits with nine decimals stay below 1e18 and fit. Forms such as "1e3", ".5" or a
    // ten-digit number take the double instead.
    if (whole.empty() || whole.size() > 9 || !digits(whole) || !digits(fraction)) {
        return std::llround(seconds * 1e9);
    }
    std::int64_t ns = 0;
    for (char c : whole) ns = ns * 10 + (c - '0');
    // Missing decimals count as zeros: "1.5" gives 1, then 15, then eight more zeros, 1500000000
    // ns.
    for (std::size_t i = 0; i < 9; ++i) {
        ns = ns * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    if (fraction.size() > 9 && fraction[9] >= '5') ++ns;
    return ns;
}

bool parse_key(const std::string& name, KeyPress* out) {
    // Single characters are taken before upper-casing, so "a" and "A" stay different keys, while
    // longer names match in either case. A space can't be written this way and needs SPACE.
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (c < 33 || c > 126) return false;
        *out = KeyPress{name[0], 0};
        return true;
    }
    std::string u = upper(name);
    for (const NamedKey& n : NAMED_KEYS) {
        if (u == n.name) {
            *out = n.key;
            return true;
        }
    }
    std::string_view v = u;
    // The exact length leaves one letter after the prefix: CTRL-C gives 'C' - 'A' + 1 = 3.
    if (v.size() == CTRL_PREFIX.size() + 1 && v.substr(0, CTRL_PREFIX.size()) == CTRL_PREFIX) {
        char letter = v.back();
        if (letter < 'A' || letter > 'Z') return false;
        *out = KeyPress{static_cast<char>(letter - 'A' + 1), 0};
        return true;
    }
    if (v.substr(0, CODE_PREFIX.size()) == CODE_PREFIX) {
        std::string_view codes = v.substr(CODE_PREFIX.size());
        std::size_t colon = codes.find(':');
        int ch = 0, scan = 0;
        if (colon == std::string_view::npos || !parse_byte(codes.substr(0, colon), &ch) ||
            !parse_byte(codes.substr(colon + 1), &scan)) {
            return false;
        }
        *out = KeyPress{static_cast<char>(ch), static_cast<std::uint8_t>(scan)};
        return true;
    }
    return false;
}

// Without a slash or a leading dot, the name can't lead into another directory or be "..".
bool valid_shot_name(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool parse_script(const std::string& text, std::vector<ScriptStep>* steps, std::string* error) {
    steps->clear();
    std::int64_t at_ns = 0;  // summed exactly, however many waits a recording holds
    int line_no = 0;
    std::size_t pos = 0;
    // The last line needs no newline: nl then becomes the text's size and pos goes one past it,
    // which ends the loop.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        ++line_no;
        // Only a # that opens the line makes a comment, so "key #" still presses that key.
        if (line.empty() || line[0] == '#') continue;
        std::size_t sp = line.find_first_of(" \t");
        std::string verb = line.substr(0, sp);
        std::string arg = sp == std::string::npos ? std::string() : trim(line.substr(sp));
        // Steps read before the faulty line remain in *steps; a caller has to go by the return
        // value.
        auto fail = [&](const std::string& why) {
            *error = "Zeile " + std::to_string(line_no) + ": " + why;
            return false;
        };
        if (verb == "wait") {
            double s = -1;
            auto res = pc::parse_decimal(arg.data(), arg.data() + arg.size(), s);
            // Written as !(s >= 0) so that NaN is refused along with negative numbers.
            if (arg.empty() || res.ec != std::errc() || res.ptr != arg.data() + arg.size() ||
                !(s >= 0) || !std::isfinite(s) || s > 1e9) {
                return fail("wait braucht Sekunden, eine Zahl ab 0, nicht '" + arg + "'");
            }
            // Held far below the end of the clock's range, however many waits come.
            at_ns = std::min(at_ns + wait_ns(arg, s), MAX_SCRIPT_NS);
        } else if (verb == "key") {
            ScriptStep step;
            step.kind = ScriptStep::KEY;
            if (!parse_key(arg, &step.key)) return fail("unbekannte Taste '" + arg + "'");
            // Rounds the running total, not each wait, to the nearest microsecond: three waits of
            // 400 ns make 1200 ns and give 1, where rounding each would give 0.
            step.at_us = (at_ns + 500) / 1000;
            step.line = line_no;
            steps->push_back(step);
        } else if (verb == "stop") {
            if (!arg.empty()) return fail("hinter stop steht nichts, nicht '" + arg + "'");
            ScriptStep step;
            step.kind = ScriptStep::STOP;
            step.at_us = (at_ns + 500) / 1000;
            step.line = line_no;
            steps->push_back(step);
        } else if (verb == "shot") {
            ScriptStep step;
            step.kind = ScriptStep::SHOT;
            if (!valid_shot_name(arg))
                return fail("shot braucht einen schlichten Dateinamen, nicht '" + arg + "'");
            step.shot_name = arg;
            step.at_us = (at_ns + 500) / 1000;
            step.line = line_no;
            steps->push_back(step);
        } else {
            return fail("unbekannter Schritt '" + verb + "'");
        }
    }
    return true;
}

std::string script_key_name(const KeyPress& k) {
    auto c = static_cast<unsigned char>(k.ch);
    if (k.scan == 0 && c >= 33 && c <= 126) return std::string(1, k.ch);
    // Must come before the CTRL case, since codes 8, 9 and 13 lie within 1 to 26 and would
    // otherwise be named as letters.
    for (const NamedKey& n : NAMED_KEYS) {
        if (same_key(n.key, k)) return n.name;
    }
    if (k.scan == 0 && c >= 1 && c <= 26) {
        return std::string(CTRL_PREFIX) + static_cast<char>('A' + c - 1);
    }
    // Uses the unsigned value, because parse_byte refuses a minus sign: character byte 0x84 is
    // written as 132, not -124.
    return std::string(CODE_PREFIX) + std::to_string(c) + ":" + std::to_string(k.scan);
}

}  // namespace pc
