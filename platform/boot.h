// The common start of both programs: command line, game directory,
// frontend, signals; then the program's own main routine on the machine.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pc {

struct ProgramInfo {
    std::string name;         // "nuppel" or "vorspann"
    std::string description;  // one line for --help
};

// `refuse` runs before any window opens; a status it returns ends the
// program there, the screen untouched. `body` returns the exit status. A
// StopRun escaping from body ends the program with its status.
int run_program(int argc, char** argv, const ProgramInfo& info, const std::function<int()>& body,
                const std::function<std::optional<int>()>& refuse = {});

}  // namespace pc
