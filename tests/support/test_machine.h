// In-process tests of platform and game routines: a machine whose frontend
// records the tones and otherwise does nothing, so no time is ever slept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace testing_support {

class RecordingFrontend : public pc::Frontend {
  public:
    void tick(pc::Machine&) override {}
    void tone(const pc::Tone& t) override { tones.push_back(t); }
    double start_epoch_seconds() const override { return start_epoch; }
    std::vector<pc::Tone> tones;
    double start_epoch = 0;
};

// Puts every device of the machine back as after power-on, with this
// frontend attached. Destroying it detaches the frontend.
class TestMachine {
  public:
    TestMachine();
    ~TestMachine();
    pc::Machine& m;
    RecordingFrontend frontend;
    // Colour index at (x, y).
    int at(int x, int y) const { return m.screen.pixels()[y * 320 + x]; }
    // A copy of the whole frame.
    std::vector<std::uint8_t> snapshot() const {
        return std::vector<std::uint8_t>(m.screen.pixels(), m.screen.pixels() + 64000);
    }
};

}  // namespace testing_support
