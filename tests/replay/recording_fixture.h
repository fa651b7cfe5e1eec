// Recording runs and playing them again, as a player or a bug report would:
// the game directory is one folder, the recordings, scripts and the
// programs' output live in another, so nothing of the test's own lands
// among the game's files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace recording_test {

namespace fs = std::filesystem;

struct Played {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

using testing_support::slurp;
using testing_support::spill;
using testing_support::today;

class RecordingTest {
  public:
    testing_support::GameDir harness;  // recordings, scripts, output
    testing_support::GameDir game;     // the game directory
    fs::path recording(const std::string& name = "aufnahme") const { return harness.home() / name; }

    // A pet of age 1, saved today at midnight, so that the window's runs on
    // the wall clock charge no days away, fed `satiety` (above 3 it may
    // play); the speed count 1000.
    void install_pet_of_today(int satiety = 2) const;

    // Any program line, NUPPEL_HOME the game directory, waiting for its end.
    Played run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
               int guard_s = 240) const;
    // Started in the background; output goes to files read by finish().
    int start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const;
    Played finish(int pid, int guard_s = 240) const;

    // nuppel --headless --start START --script (the text) --record DIR.
    Played record_headless(const std::string& script, const std::string& start,
                           const std::string& name = "aufnahme",
                           const std::vector<std::string>& extra = {}) const;
    // nuppel --replay DIR, with a game directory that must stay untouched.
    Played replay(const std::string& name = "aufnahme",
                  const std::vector<std::string>& extra = {}) const;

    // The files below a folder, relative and sorted.
    static std::vector<std::string> files_below(const fs::path& dir);
};

}  // namespace recording_test
