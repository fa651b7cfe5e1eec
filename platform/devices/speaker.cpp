#include "platform/devices/speaker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace pc {

namespace {

// Semitones above C of the letters A to G.
constexpr int LETTER_SEMITONE[7] = {9, 11, 0, 2, 4, 5, 7};
constexpr int MAX_OCTAVE = 6;
constexpr int MAX_LENGTH = 64;

// Reads the upper-cased, blank-free string one character at a time.
struct Reader {
    std::string text;
    std::size_t pos = 0;

    bool done() const { return pos >= text.size(); }
    char peek() const { return done() ? '\0' : text[pos]; }
    char next() { return done() ? '\0' : text[pos++]; }
    // A decimal number if one follows, else -1. Long digit runs saturate.
    long number() {
        if (!std::isdigit(static_cast<unsigned char>(peek()))) return -1;
        long v = 0;
        while (std::isdigit(static_cast<unsigned char>(peek()))) {
            v = std::min(v * 10 + (next() - '0'), 1'000'000L);
        }
        return v;
    }
};

Reader normalised(std::string_view s) {
    Reader r;
    for (char c : s) {
        if (c == ' ' || c == '\t') continue;
        r.text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return r;
}

// A row of dots stops adding once a note lasts this long, so that no string
// gives a note beyond the clock's reach.
constexpr double MAX_NOTE_US = 60e6;

// Length 1/n at 120 quarter notes a minute lasts 2/n s; dots add half again.
Note make_note(double freq_hz, int length, int dots, bool background) {
    double total_us = 2'000'000.0 / length;
    for (int i = 0; i < dots && total_us < MAX_NOTE_US; ++i) total_us *= 1.5;
    auto whole = static_cast<std::int64_t>(std::llround(total_us));
    auto sound = static_cast<std::int64_t>(std::llround(total_us * 7.0 / 8.0));
    return Note{freq_hz, sound, whole - sound, background};
}

}  // namespace

double note_frequency(int octave, int note_index) {
    // A of octave 3 is 440 Hz: 9 semitones above its C.
    int semitones_from_a = (octave - 3) * 12 + note_index - 9;
    return 440.0 * std::pow(2.0, semitones_from_a / 12.0);
}

std::vector<Note> parse_music(std::string_view s, MusicState& st) {
    std::vector<Note> notes;
    Reader r = normalised(s);
    while (!r.done()) {
        char c = r.next();
        if (c >= 'A' && c <= 'G') {
            int index = LETTER_SEMITONE[c - 'A'];
            if (r.peek() == '+' || r.peek() == '#') {
                r.next();
                ++index;
            } else if (r.peek() == '-') {
                r.next();
                --index;
            }
            long own = r.number();
            int length = (own >= 1 && own <= MAX_LENGTH) ? static_cast<int>(own) : st.length;
            int dots = 0;
            while (r.peek() == '.') {
                r.next();
                ++dots;
            }
            notes.push_back(
                make_note(note_frequency(st.octave, index), length, dots, st.background));
        } else if (c == 'O') {
            long v = r.number();
            if (v >= 0 && v <= MAX_OCTAVE) st.octave = static_cast<int>(v);
        } else if (c == 'L') {
            long v = r.number();
            if (v >= 1 && v <= MAX_LENGTH) st.length = static_cast<int>(v);
        } else if (c == 'M') {
            char mode = r.peek();
            if (mode == 'B' || mode == 'F') st.background = mode == 'B';
            if (mode == 'B' || mode == 'F' || mode == 'N' || mode == 'L' || mode == 'S') r.next();
        }
        // Anything else, a stray number included, is skipped.
    }
    return notes;
}

bool Speaker::has_room(std::int64_t now_us) {
    std::erase_if(queued_end_us_, [now_us](std::int64_t end) { return end <= now_us; });
    return queued_end_us_.size() + 2 <= QUEUE_ENTRIES;
}

Tone Speaker::queue(const Note& n, std::int64_t now_us) {
    std::int64_t start = std::max(now_us, busy_until_us_);
    std::int64_t end = start + n.sound_us + n.silent_us;
    queued_end_us_.push_back(start + n.sound_us);
    queued_end_us_.push_back(end);
    busy_until_us_ = end;
    return Tone{start, n.freq_hz, n.sound_us};
}

void Speaker::reset(std::int64_t now_us) {
    state_ = MusicState{};
    busy_until_us_ = now_us;
    queued_end_us_.clear();
}

}  // namespace pc
