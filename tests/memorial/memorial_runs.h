// Whole runs of a dead pet's last start, headless: the gravestone question
// answered, the notice passed, the page printed somewhere a test can see.
#pragma once

#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace memorial_testing {

// The dates of every run here: hatched on 12-01-2026, dead on 12-23-2026.
inline constexpr const char* BIRTH = "12-01-2026";
inline constexpr const char* DEATH = "12-23-2026";
inline constexpr const char* START = "2026-12-23 10:00:00";
inline constexpr const char* KEEPSAKE = "grabstein-2026-12-01-bis-2026-12-23";

// Seconds of machine time at which the run answers "y", passes the notice
// with a key, and looks at the screen while the page is being printed.
inline constexpr double ANSWER_AT = 3;
inline constexpr double NOTICE_KEY_AT = 6;
inline constexpr double PRINTED_SHOT_AT = 6.5;

// A dead pet (neglect 60, twelve days old) at speed 1, its birth date in
// the drive root unless `birth_file` is empty ("" leaves the file out).
void install_dead_pet(const testing_support::GameDir& dir,
                      const std::string& birth_file = "\"12-01-2026\"\r\n");

// Runs that pet's start with `answer` to the question, shots "notice" and
// "printed", and `env` ("NAME=value") on top of the test's environment.
testing_support::Outcome run_last_start(const testing_support::GameDir& dir,
                                        const std::vector<std::string>& env,
                                        const std::string& answer = "y");

// An lp of our own in dir/fakebin: it writes its arguments, one a line, to
// dir/lp-args and its standard input to dir/lp-stdin, and exits with
// `exit_status`. Returns the folder to put on PATH.
std::string fake_lp(const testing_support::GameDir& dir, int exit_status);

// The lines of a text, split at CR LF (the last line end ends the last line).
std::vector<std::string> crlf_lines(const std::string& text);

// The committed page that the printer port gets for these dates.
std::string expected_page();

}  // namespace memorial_testing
