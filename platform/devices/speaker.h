// The PC speaker: music strings parsed into notes, and the BIOS queue of the
// notes that are sounding or waiting to sound. Whether the caller waits for
// them (foreground) or runs on (background) is the business of play_music.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pc {

// A tone the speaker starts at start_us (machine time) for duration_us;
// freq_hz 0 is a silence.
struct Tone {
    std::int64_t start_us = 0;
    double freq_hz = 0;
    std::int64_t duration_us = 0;
};

// What stays in force from one music string to the next.
struct MusicState {
    bool background = false;
    int octave = 4;
    int length = 4;
};

// One note of a string: it sounds for sound_us, then is silent for
// silent_us (a note sounds for 7/8 of its length).
struct Note {
    double freq_hz = 0;
    std::int64_t sound_us = 0;
    std::int64_t silent_us = 0;
    bool background = false;
};

// Pure: parses s under state st (which it updates) into notes.
std::vector<Note> parse_music(std::string_view s, MusicState& st);

// Equal temperament; octave 3 starts at middle C, so its A is 440 Hz.
// note_index: 0 C, 1 C#, 2 D ... 11 B.
double note_frequency(int octave, int note_index);

class Speaker {
  public:
    // A note and its silent rest take one queue entry each.
    static constexpr std::size_t QUEUE_ENTRIES = 32;

    // Whether one more note and its rest fit, once the entries that have
    // ended by now_us are gone.
    bool has_room(std::int64_t now_us);
    // When the oldest queued entry ends: the first moment room can come.
    std::int64_t oldest_end_us() const { return queued_end_us_.front(); }
    // Queues the note to start as soon as the speaker is free, not before
    // now_us; the tone that sounds.
    Tone queue(const Note& n, std::int64_t now_us);
    // Machine time at which the last queued note has ended.
    std::int64_t busy_until_us() const { return busy_until_us_; }
    // Makes the speaker idle from t on: nothing queued plays past it.
    void set_busy_until_us(std::int64_t t) {
        busy_until_us_ = t;
        std::erase_if(queued_end_us_, [t](std::int64_t end) { return end > t; });
    }
    MusicState& state() { return state_; }
    // Silent from now_us on, octave, length and mode back to their defaults.
    void reset(std::int64_t now_us);

  private:
    MusicState state_;
    std::int64_t busy_until_us_ = 0;
    std::vector<std::int64_t> queued_end_us_;  // end of each queued entry
};

}  // namespace pc
