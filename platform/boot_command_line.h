// The command line of both programs: its options, --help, and the table of
// frontends that --frontend can name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/boot.h"
#include "platform/frontends/options.h"

namespace pc {

struct FrontendChoice {
    std::string_view name;
    std::unique_ptr<Frontend> (*make)(const Options& o, std::string* error);
    // The exit status when it cannot start: for the headless frontend that
    // is a bad script, which counts as a bad command line.
    int fail_status;
    std::string_view help;
};

// The frontend of that name; nullptr when there is none.
const FrontendChoice* find_frontend(std::string_view name);

// What the command line asks for beyond the options of the frontends.
struct CommandLine {
    Options options;
    bool help = false;
    bool version = false;
    bool kept = false;
    std::optional<std::string> restore;
    bool status = false;
    bool json = false;
};

// false with a reason when the command line cannot be read.
bool parse_options(int argc, char** argv, CommandLine* c, std::string* error);
void print_help(const ProgramInfo& info);
// PATH as seen from CWD; an empty path stays empty.
std::string absolute(const std::string& path, const std::string& cwd);

}  // namespace pc
