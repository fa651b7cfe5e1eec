// The pet in its room, ready to talk, and a frontend that watches the speech
// rows and the beak at every frame while the pet speaks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/speaker.h"
#include "tests/panel/screen_text.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/test_machine.h"

namespace panel_test {

class WatchingFrontend : public testing_support::RecordingFrontend {
  public:
    explicit WatchingFrontend(const testing_support::TestMachine& t) : t_(t) {}
    void tick(pc::Machine&) override {
        // Row 2 and the start of row 3, as last seen holding text; the room's
        // frame runs through the rest of row 3.
        const std::string rows = row_text(t_, 2) + row_text(t_, 3, 1, 8);
        if (rows.find_first_not_of(' ') != std::string::npos) last_speech = rows;
        const bool open = t_.at(mouth_x, mouth_y) == 42;
        if (open && !was_open) ++mouth_openings;
        was_open = open;
    }
    // Where the lower edge of the open beak lies.
    int mouth_x = 159;
    int mouth_y = 101 + 3 + 4 + 3;
    std::string last_speech;
    int mouth_openings = 0;

  private:
    const testing_support::TestMachine& t_;
    bool was_open = false;
};

// The beeps among the tones: the sixtieth C of octave 1.
inline std::vector<pc::Tone> beeps(const std::vector<pc::Tone>& tones) {
    std::vector<pc::Tone> out;
    for (const pc::Tone& t : tones) {
        if (t.freq_hz == pc::note_frequency(1, 0)) out.push_back(t);
    }
    return out;
}

// Rows 1 and 2 and the first eight cells of row 3 are black.
inline bool speech_rows_blank(const testing_support::TestMachine& t) {
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < (y < 16 ? 320 : 64); ++x) {
            if (t.at(x, y) != 0) return false;
        }
    }
    return true;
}

inline double seconds(std::int64_t us) {
    return double(us) / 1e6;
}

}  // namespace panel_test
