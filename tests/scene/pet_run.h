// A whole headless run of the game for a pet, and its screenshots read as
// colour indices.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_run.h"

namespace scene_test {

struct Shot {
    pc::IndexedImage img;
    int at(int x, int y) const { return img.pixels[y * img.width + x]; }
    int count(int c, int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) n += at(x, y) == c;
        }
        return n;
    }
};

// A start with a record shows the title first; a key at once ends it at the
// chick, and the game goes on about this far into the run (speed 1000).
inline constexpr double TITLE_S = 7.2;

// A pet from this record (or a first start without one), run by the script
// from the end of the title on and then left with ESC; the game directory
// with its pictures stays until the run goes.
struct PetRun {
    testing_support::GameDir dir;
    testing_support::Outcome outcome;
    PetRun(const testing_support::Record* record, const std::string& script) {
        std::string lead_in;
        if (record != nullptr) {
            dir.install_record(record->lines());
            dir.write("speed.txt", "1000\r\n");
            lead_in = "key SPACE\nwait " + std::to_string(TITLE_S) + "\n";
        }
        outcome = testing_support::run_nuppel(dir, lead_in + script + "key ESC\nwait 30\n");
        EXPECT_EQ(outcome.exit_status, 0) << outcome.stderr_text;
    }
    Shot shot(const std::string& name) const {
        Shot s{outcome.shot(name)};
        EXPECT_EQ(s.img.width, 320) << name;
        if (s.img.width != 320) s.img.pixels.assign(64000, 255);
        return s;
    }
};

}  // namespace scene_test
