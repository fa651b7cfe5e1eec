// What a hostile disk does to a game directory, for tests: folders that take
// no new file, files that may grow no further, and the record read back as
// lines.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace testing_support {

// While it lives, the folder takes no new file, no rename and no removal:
// the immutable flag where the test runs as root (who may write through any
// mode bits), its mode bits otherwise. ok() is false where neither holds.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool ok() const { return ok_; }

  private:
    std::filesystem::path folder_;
    bool immutable_ = false;
    bool ok_ = false;
};

// run_nuppel with every file of the game held to `max_bytes` (a full disk,
// through RLIMIT_FSIZE), standard error read through a pipe, which no size
// limit touches.
Outcome run_nuppel_on_full_disk(const GameDir& dir, const std::string& script,
                                std::size_t max_bytes,
                                const std::string& start = "2026-12-23 10:00:00");

// A started program that is killed when the scope ends before it was
// waited for (a failed assertion), so that no game outlives its test.
class StartedGame {
  public:
    explicit StartedGame(int pid) : pid_(pid) {}
    ~StartedGame();
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;
    int pid() const { return pid_; }
    // wait_program; afterwards the program is gone.
    int wait(int guard_s = 240);

  private:
    int pid_;
};

// Polls `done` until it holds or `seconds` of wall time have passed.
bool wait_until(const std::function<bool()>& done, double seconds);

// A CR LF text from lines, and back.
std::string crlf_text(const std::vector<std::string>& lines);
std::vector<std::string> crlf_lines(const std::string& text);

// The names in a folder (not recursive), sorted; empty when it is missing.
std::vector<std::string> names_in(const std::filesystem::path& folder);

}  // namespace testing_support
