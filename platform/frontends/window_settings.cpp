/*
 * Turns window settings into key=value text and back, and keeps that text in a file under a given
 * directory. Reading goes from the file through the parser, which splits lines, hands each pair to
 * a range check and then tests the values against each other. One bad value discards the whole
 * text for the defaults, while an unknown key is passed over. Writing formats the whole struct
 * anew, so unknown keys and hand-written comments do not survive it.
 */
#include "platform/frontends/window_settings.h"

#include <charconv>
#include <optional>

#include "platform/devices/files.h"

namespace pc {

namespace {

// Above zero, so that a width or height of 0 can only mean that none was given.
constexpr int MIN_SIDE = 100;
constexpr int MAX_SIDE = 16384;
// X11 keeps window positions in 16 bits.
constexpr int MAX_PLACE = 32767;
constexpr int MAX_DISPLAY = 63;
constexpr std::size_t MAX_FILE_BYTES = 4096;

// A view into the caller's text, not a copy. Dropping '\r' at the end lets files with CRLF line
// ends parse.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The whole of v must be the number: "12px", "+5" and "" give nullopt, as does a value outside lo
// to hi.
std::optional<int> whole(std::string_view v, int lo, int hi) {
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return std::nullopt;
    return n;
}

// Which of x and y came, so that a place needs both.
struct Seen {
    bool x = false, y = false;
};

// One line into s; false when it makes no sense.
bool apply(std::string_view key, std::string_view value, WindowSettings& s, Seen& seen) {
    if (key == "width" || key == "height") {
        auto n = whole(value, MIN_SIDE, MAX_SIDE);
        if (!n) return false;
        (key == "width" ? s.width : s.height) = *n;
        return true;
    }
    if (key == "x" || key == "y") {
        auto n = whole(value, -MAX_PLACE, MAX_PLACE);
        if (!n) return false;
        (key == "x" ? s.x : s.y) = *n;
        (key == "x" ? seen.x : seen.y) = true;
        return true;
    }
    if (key == "display") {
        auto n = whole(value, 0, MAX_DISPLAY);
        if (!n) return false;
        s.display = *n;
        return true;
    }
    if (key == "pictures") {
        // A folder named from the root only: a relative one would depend on
        // where the game happened to be started.
        if (value.empty() || value.front() != '/') return false;
        s.pictures = std::string(value);
        return true;
    }
    bool* flag = key == "fullscreen"      ? &s.fullscreen
                 : key == "square_pixels" ? &s.square_pixels
                 : key == "mute"          ? &s.mute
                                          : nullptr;
    // Keys of a later version are no damage.
    if (flag == nullptr) return true;
    // "true" or 2 is refused here, and with it the whole file.
    auto n = whole(value, 0, 1);
    if (!n) return false;
    *flag = *n == 1;
    return true;
}

}  // namespace

WindowSettings parse_window_settings(std::string_view text) {
    WindowSettings s;
    Seen seen;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = trimmed(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' splits, so pictures=/a=b keeps the folder "/a=b".
        std::size_t eq = line.find('=');
        // A fresh struct rather than s, which may already hold values from earlier lines.
        if (eq == std::string_view::npos) return {};
        if (!apply(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)), s, seen)) return {};
    }
    // A size needs both sides, a place both corners.
    if ((s.width == 0) != (s.height == 0)) return {};
    // Zero is a valid coordinate, so seen tells a missing x from x=0.
    if (seen.x != seen.y) return {};
    s.has_position = seen.x;
    // A display without a place is dropped: display=2 alone leaves 0.
    if (!s.has_position) s.x = s.y = s.display = 0;
    return s;
}

// Values are written unchecked, so they must lie in the parser's ranges: a width and height of 50
// would make the next read fall back to the defaults.
std::string format_window_settings(const WindowSettings& s) {
    std::string out = "# Nuppelchen: Fenster (wird beim Beenden neu geschrieben)\n";
    if (s.width > 0 && s.height > 0) {
        out += "width=" + std::to_string(s.width) + "\n";
        out += "height=" + std::to_string(s.height) + "\n";
    }
    if (s.has_position) {
        out += "x=" + std::to_string(s.x) + "\n";
        out += "y=" + std::to_string(s.y) + "\n";
        out += "display=" + std::to_string(s.display) + "\n";
    }
    out += std::string("fullscreen=") + (s.fullscreen ? "1" : "0") + "\n";
    out += std::string("square_pixels=") + (s.square_pixels ? "1" : "0") + "\n";
    out += std::string("mute=") + (s.mute ? "1" : "0") + "\n";
    out += "# Bilder (F12) in diesen Ordner statt in den Bilderordner des Desktops:\n";
    // With no folder set, the line starts with '#', so the parser skips it and pictures stays
    // empty.
    out += (s.pictures.empty() ? "# pictures=/pfad/zum/ordner" : "pictures=" + s.pictures) + "\n";
    return out;
}

WindowSettings read_window_settings(const std::string& dir) {
    if (dir.empty()) return {};
    auto text = read_host_file(dir + "/" + SETTINGS_FILE, MAX_FILE_BYTES);
    return text ? parse_window_settings(*text) : WindowSettings{};
}

// Replaces every setting, so to change one, read the others first.
bool write_window_settings(const std::string& dir, const WindowSettings& s) {
    if (dir.empty()) return false;
    return write_host_file_atomic(dir + "/" + SETTINGS_FILE, format_window_settings(s));
}

}  // namespace pc
