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
    // Holds the game directory for the whole run, so that two copies of the
    // game never save over each other's pet.
    bool one_at_a_time = false;
    // The records the game has put aside: --kept lists them into `listing`,
    // --restore N brings one back (holding the game directory's lock).
    // Both return the exit status; a program without them has neither option.
    std::function<int(std::string& listing)> list_kept = nullptr;
    std::function<int(const std::string& which, std::string& said)> restore_kept = nullptr;
    // --status: how the pet is doing, into `report` (JSON with --json), read
    // without a lock and without writing; `directory_found` false when there
    // is no game directory at all. Returns the exit status.
    std::function<int(bool json, bool directory_found, std::string& report)> status = nullptr;
};

// `refuse` runs before any window opens; a status it returns ends the
// program there, the screen untouched. `body` returns the exit status. A
// StopRun escaping from body ends the program with its status.
int run_program(int argc, char** argv, const ProgramInfo& info, const std::function<int()>& body,
                const std::function<std::optional<int>()>& refuse = {});

}  // namespace pc
