// lp, the spooler's command, started without a shell: the page on its
// standard input, its first complaint kept, and never waited for longer than
// LP_GUARD_S. The browser build has no processes and leaves this file out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices/error_text.h"
#include "platform/pc/spooler.h"

// Starts lp as a child process, feeds it the page through one pipe and collects its error output
// through another. run_lp goes through fixed stages: spawn, write, close the input, read the
// complaints to their end, then wait for the exit status. One deadline spans all stages after the
// spawn. Success needs the whole page written and exit status 0; otherwise *why gets lp's first
// line or a substitute for it.
extern char** environ;

namespace pc {
namespace {

std::string first_line(const std::string& text) {
    // Without a line break find gives npos, and substr then takes the whole text.
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

bool run_lp(const std::vector<std::string>& args, const std::string& data, std::string* why) {
    int in[2], err[2];
    // Close-on-exec keeps the pipe ends out of the new program; the copies that dup2 makes as 0
    // and 2 do not inherit the flag.
    if (pipe2(in, O_CLOEXEC) != 0) {
        *why = error_text(errno);
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        *why = error_text(errno);
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so lp is given the default SIGPIPE explicitly.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> argv_strings = args;
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself, which is why rc and not
    // errno is reported.
    int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // The parent must drop the child's ends: while it held err[1], the read loop below would never
    // see the end of the output.
    close(in[0]);
    close(err[1]);
    if (rc != 0) {
        close(in[1]);
        close(err[0]);
        *why = "lp: " + std::string(error_text(rc));
        return false;
    }
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(LP_GUARD_S);
    // A blocking write of a large page could hang past the deadline once the pipe is full.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    bool wrote = write_to_pipe(in[1], data, deadline);
    // This is lp's end of input; without it lp would go on waiting for more page.
    close(in[1]);
    std::string said;
    for (;;) {
        pollfd p{err[0], POLLIN, 0};
        int ready = poll(&p, 1, ms_left(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[512];
        ssize_t n = read(err[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Reading goes on after the limit, only the storing stops, so that a talkative lp does not
        // block on a full pipe.
        if (said.size() < 4096) said.append(buf, static_cast<std::size_t>(n));
    }
    close(err[0]);
    int status = 0;
    bool ended = false;
    while (!ended) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            ended = true;
        } else if (done < 0 && errno != EINTR) {
            break;
        } else if (ms_left(deadline) == 0) {
            // After SIGKILL the blocking wait is short, and it collects the child so that no
            // zombie is left.
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            *why = "lp: keine Antwort nach " + std::to_string(LP_GUARD_S) + " s";
            return false;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // An exit status of 0 is not enough if part of the page never reached lp.
    bool ok = ended && wrote && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
        *why = first_line(said);
        if (why->empty()) {
            *why = ended && WIFEXITED(status)
                       ? "lp endete mit " + std::to_string(WEXITSTATUS(status))
                       : std::string("lp lief nicht zu Ende");
        }
    }
    return ok;
}

}  // namespace pc
