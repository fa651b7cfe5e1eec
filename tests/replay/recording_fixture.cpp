/*
 * Runs the game as a separate process for the recording tests and collects its exit status and
 * both outputs. Recording and replaying each build an argument list and hand it to run, which
 * starts the program and waits for its end. The game's files lie in one directory, while the key
 * scripts and captured outputs lie in another, so listings of the game directory stay free of
 * them. Each start overwrites the captured standard output, so a run has to be finished before the
 * next one begins.
 */
#include "tests/replay/recording_fixture.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

namespace recording_test {

void RecordingTest::install_pet_of_today(int satiety) const {
    testing_support::Record r = testing_support::saved_today();
    r.satiety = satiety;
    game.install_record(r.lines());
    game.write("speed.txt", "1000\r\n");
}

// Returns the process id, which finish then waits on. The exec matters: the shell is replaced by
// the program, so the id belongs to the program itself and its exit status arrives directly.
int RecordingTest::start(const std::vector<std::string>& args,
                         const std::vector<std::string>& env) const {
    // Standard output into a file beside standard error, through a shell
    // that then becomes the program.
    std::vector<std::string> line = {
        "/bin/sh", "-c", "exec \"$0\" \"$@\" >'" + (harness.home() / "stdout.txt").string() + "'"};
    // After -c and its command, the first argument becomes $0, here the program's path, and the
    // others become "$@".
    line.insert(line.end(), args.begin(), args.end());
    std::vector<std::string> environment = {"NUPPEL_HOME=" + game.home().string()};
    // The caller's entries come after the fixture's NUPPEL_HOME; a test may pass one of its own.
    environment.insert(environment.end(), env.begin(), env.end());
    return testing_support::start_program(harness, line, environment);
}

// A negative pid, from a failed start, gives status -1 without waiting. The outputs are read only
// after the wait, when the program has written all of them.
Played RecordingTest::finish(int pid, int guard_s) const {
    Played p;
    p.status = pid < 0 ? -1 : testing_support::wait_program(pid, guard_s);
    p.out = slurp(harness.home() / "stdout.txt");
    p.err = slurp(harness.home() / "stderr.txt");
    return p;
}

Played RecordingTest::run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          int guard_s) const {
    return finish(start(args, env), guard_s);
}

Played RecordingTest::record_headless(const std::string& script, const std::string& start_time,
                                      const std::string& name,
                                      const std::vector<std::string>& extra) const {
    // Named after the recording, so recordings with different names keep separate key scripts.
    fs::path script_path = harness.home() / (name + "-keys.txt");
    spill(script_path, script);
    std::vector<std::string> args = {testing_support::bin_path("nuppel"),
                                     "--headless",
                                     "--start",
                                     start_time,
                                     "--script",
                                     script_path.string(),
                                     "--record",
                                     recording(name).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args);
}

Played RecordingTest::replay(const std::string& name, const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {testing_support::bin_path("nuppel"), "--replay",
                                     recording(name).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args);
}

// Gives paths relative to dir, such as "laufwerk-c/nuppel.npl", and leaves out the directories
// themselves. A missing dir gives an empty list instead of an exception.
std::vector<std::string> RecordingTest::files_below(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), dir).string());
    }
    // The iterator promises no order; sorting lets tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace recording_test
