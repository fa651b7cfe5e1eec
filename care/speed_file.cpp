// speed.txt, the speed count: the pace of every animation, which the player
// may edit. What is read is held to a range in which no wait runs away.
#include <string_view>

#include "care/saving.h"

namespace {

constexpr float DEFAULT_SPEED = 1000;
// Enough of a wrong text to recognise it in a one-line report.
constexpr std::size_t SHOWN_CHARS = 20;

bool starts_with_number(std::string_view s) {
    std::size_t i = s.find_first_not_of(" \t");
    if (i == std::string_view::npos) return false;
    if (s[i] == '+' || s[i] == '-') ++i;
    if (i < s.size() && s[i] == '.') ++i;
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

// The start of a text as a report can show it: control and other bytes as '?'.
std::string shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, SHOWN_CHARS)) out += (c >= ' ' && c <= '~') ? c : '?';
    return s.size() > SHOWN_CHARS ? out + "..." : out;
}

std::string count_text(float v) {
    std::string t = number_text(v);
    std::size_t a = t.find_first_not_of(' ');
    std::size_t b = t.find_last_not_of(' ');
    return a == std::string::npos ? "0" : t.substr(a, b - a + 1);
}

}  // namespace

bool write_speed(float speed_count) {
    FieldWriter w;
    w.number(speed_count);
    return write_file("speed.txt", w);
}

void load_speed(RunValues& r) {
    auto speed = read_fields("speed.txt", 1);
    if (!speed || speed->empty()) {
        // Missing is the normal case of a fresh start; there but unreadable
        // or empty is worth a word, since the player's count is replaced.
        if (file_present("speed.txt")) {
            report_problem(
                "speed.txt ist leer oder nicht lesbar; das Spiel nimmt 1000 und schreibt sie neu.");
        }
        r.speed_count = DEFAULT_SPEED;
        write_speed(r.speed_count);
        return;
    }
    const std::string& text = (*speed)[0];
    float read = to_single(text_to_number(text));
    r.speed_count = hold_speed_count(read);
    if (r.speed_count != read || !starts_with_number(text)) {
        report_problem("speed.txt hält \"" + shown(text) + "\", keine Zahl von 0 bis " +
                       count_text(SPEED_COUNT_MAX) + "; das Spiel nimmt " +
                       count_text(r.speed_count) + " und schreibt sie so zurück.");
    }
}
