// The common start of both programs: command line, game directory,
// frontend, signals; then the program's own main routine on the machine.
#pragma once

#include <functional>
#include <string>

namespace pc {

struct ProgramInfo {
    std::string name;         // "nuppel" or "vorspann"
    std::string description;  // one line for --help
    // Holds the game directory for the whole run, so that two copies of the
    // game never save over each other's pet.
    bool one_at_a_time = false;
};

// `wanted` runs before any window opens and may end the program quietly
// (false). `body` returns the exit status. A StopRun escaping from body ends
// the program with its status.
int run_program(int argc, char** argv, const ProgramInfo& info, const std::function<int()>& body,
                const std::function<bool()>& wanted = {});

}  // namespace pc
