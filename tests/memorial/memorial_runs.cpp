#include "tests/memorial/memorial_runs.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/hostile_disk.h"

namespace memorial_testing {
namespace fs = std::filesystem;
using testing_support::GameDir;
using testing_support::Outcome;

void install_dead_pet(const GameDir& dir, const std::string& birth_file) {
    testing_support::Record rec;
    rec.neglect = 60;
    rec.age_days = 12;
    dir.install_record(rec.lines());
    // Both copies, as a save leaves them: a newer copy beside the game from
    // an earlier run would be taken instead.
    dir.write("nuppel.npl", testing_support::crlf_text(rec.lines()));
    dir.write("speed.txt", "1\r\n");
    if (!birth_file.empty()) dir.write_root("geboren.npl", birth_file);
}

Outcome run_last_start(const GameDir& dir, const std::vector<std::string>& env,
                       const std::string& answer) {
    std::ostringstream script;
    script << "key SPACE\n"
           << "wait " << ANSWER_AT << "\nkey " << answer << "\n"
           << "wait " << NOTICE_KEY_AT - ANSWER_AT - 0.5 << "\nshot notice\n"
           << "wait 0.5\nkey x\n"
           << "wait " << PRINTED_SHOT_AT - NOTICE_KEY_AT << "\nshot printed\n"
           << "wait 5\n";
    fs::path script_path = dir.home() / "script.txt";
    std::ofstream(script_path, std::ios::binary) << script.str();
    fs::path shots = dir.home() / "shots";
    fs::create_directories(shots);
    std::vector<std::string> args = {testing_support::bin_path("nuppel"),
                                     "--headless",
                                     "--start",
                                     START,
                                     "--script",
                                     script_path.string(),
                                     "--shots",
                                     shots.string()};
    Outcome out;
    out.shots = shots;
    int pid = testing_support::start_program(dir, args, env);
    if (pid < 0) {
        out.stderr_text = "cannot start nuppel";
        return out;
    }
    out.exit_status = testing_support::wait_program(pid);
    out.stderr_text = dir.read("stderr.txt");
    return out;
}

std::string fake_lp(const GameDir& dir, int exit_status) {
    fs::path bin = dir.home() / "fakebin";
    fs::create_directories(bin);
    fs::path lp = bin / "lp";
    std::string args = (dir.home() / "lp-args").string();
    std::string in = (dir.home() / "lp-stdin").string();
    std::ofstream(lp) << "#!/bin/sh\n"
                      << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args << "'\n"
                      << "/bin/cat > '" << in << "'\n"
                      << "echo 'lp: the test printer says no' >&2\n"
                      << "exit " << exit_status << "\n";
    chmod(lp.c_str(), 0755);
    return bin.string();
}

std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string expected_page() {
    std::ifstream in(std::string(NUPPEL_SOURCE_DIR) + "/tests/memorial/data/gravestone.prn",
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace memorial_testing
