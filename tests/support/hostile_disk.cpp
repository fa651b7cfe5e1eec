/*
 * Puts a game directory under disk trouble and lets a test see how the program copes. A folder is
 * closed to new files for as long as its guard object lives, a run of the game gets a cap on file
 * size, and a started program has an owner that ends it when the test gives up early. Small
 * helpers poll a condition, list a folder and turn CR LF text into lines and back.
 */
#include "tests/support/hostile_disk.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

extern char** environ;

namespace testing_support {
namespace fs = std::filesystem;

namespace {

// Reads the flags first and changes one bit, so the folder's other flags survive. False when the
// folder cannot be opened or its file system refuses the flag calls.
bool set_immutable(const fs::path& folder, bool on) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// Whether a new file can still be made in the folder.
bool takes_new_files(const fs::path& folder) {
    // O_EXCL makes the open fail on a name that is already there, so success proves that a new
    // entry was made.
    fs::path probe = folder / ".probe";
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
    if (geteuid() == 0) {
        immutable_ = set_immutable(folder_, true);
    } else {
        chmod(folder_.c_str(), 0555);
    }
    // Judged by a trial, not by what chmod or the flag call returned, so a file system that
    // ignores them shows up as not ok.
    ok_ = !takes_new_files(folder_);
}

// Has to run before the folder is deleted, since an immutable folder lets none of its entries go:
// declare this object after the GameDir it closes. Mode bits come back as a fixed 0755.
ReadOnlyFolder::~ReadOnlyFolder() {
    if (immutable_) {
        set_immutable(folder_, false);
    } else {
        chmod(folder_.c_str(), 0755);
    }
}

Outcome run_nuppel_on_full_disk(const GameDir& dir, const std::string& script,
                                std::size_t max_bytes, const std::string& start) {
    Outcome out;
    fs::path script_path = dir.home() / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts, and before the size limit applies.
    std::ofstream(script_path, std::ios::binary) << script;
    std::vector<std::string> args = {bin_path("nuppel"), "--headless",        "--start", start,
                                     "--script",         script_path.string()};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string s = *e;
        if (s.rfind("NUPPEL_HOME=", 0) != 0 && s.rfind("DISPLAY=", 0) != 0) env.push_back(s);
    }
    env.push_back("NUPPEL_HOME=" + dir.home().string());
    // These point into the strings of args and env, which must not change until the spawn.
    std::vector<char*> argv, envp;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return out;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    // The limit is inherited; this process only lowers its soft limit for
    // the moment of the spawn and raises it again.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The hard limit stays, which lets an unprivileged process raise the soft one again. With
    // max_bytes 100, a file can reach 100 bytes and no more.
    small.rlim_cur = max_bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    setrlimit(RLIMIT_FSIZE, &old);
    posix_spawn_file_actions_destroy(&fa);
    // With this write end left open, the read below would never see the end of the stream.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        out.stderr_text = "cannot start nuppel";
        return out;
    }
    char buf[4096];
    for (;;) {
        ssize_t n = read(pipefd[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.stderr_text.append(buf, static_cast<std::size_t>(n));
    }
    close(pipefd[0]);
    out.exit_status = wait_program(pid);
    return out;
}

StartedGame::~StartedGame() {
    // After wait() pid_ is -1, and kill(-1) would signal every process this user may reach.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        wait_program(pid_);
    }
}

int StartedGame::wait(int guard_s) {
    int status = wait_program(pid_, guard_s);
    pid_ = -1;
    return status;
}

bool wait_until(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string crlf_text(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// "a\r\nb" gives "a" and "b", and "a\r\n" gives just "a". A last line without an ending moves `at`
// past the size, which ends the loop.
std::vector<std::string> crlf_lines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < s.size()) {
        std::size_t nl = s.find("\r\n", at);
        if (nl == std::string::npos) nl = s.size();
        lines.push_back(s.substr(at, nl - at));
        at = nl + 2;
    }
    return lines;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
