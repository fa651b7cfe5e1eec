// Tools a test asks something of (xdotool, xwininfo, date), started straight
// from an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// What the program printed on standard output (standard error is dropped);
// `env` entries ("NAME=value") replace or join the test's environment. A
// program still running after `guard_s` seconds is killed. `status`, when
// given, gets its exit status (128 + signal when killed, 127 when it could
// not start).
std::string output_of(const std::vector<std::string>& argv,
                      const std::vector<std::string>& env = {}, int guard_s = 30,
                      int* status = nullptr);

// Whether a program of that name is on PATH.
bool on_path(const std::string& program);

}  // namespace testing_support
