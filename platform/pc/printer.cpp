// The printer: the finished page on its way to CUPS, to the file that
// NUPPEL_PRINTER names, or, when neither takes it, into the game directory.
#include "platform/pc/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/devices/cp437.h"
#include "platform/devices/files.h"
#include "platform/devices/new_file.h"
#include "platform/devices/plain_name.h"
#include "platform/devices/postscript_page.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/system.h"

// Collects printed lines into a page and carries each finished page to an outcome: printed, kept
// or lost. printer_print hands lines to the machine's printer, and a form feed there leads to
// printer_end_page, which takes the page out and passes it to send_page. That picks a file or lp
// from NUPPEL_PRINTER. If sending fails, keep_unprinted saves the page as text and reports where
// it lies. The frontend can dictate a recorded loss or a kept page, so that a replay does not try
// the printer, and it is told how each taken page ended.
extern char** environ;

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as "wait for ever". Parts of a millisecond
// are cut off, so 0.4 ms left already counts as 0.
int ms_left(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Writes everything to a pipe whose reader may go away: a closed pipe is a
// failed write here, never a SIGPIPE that ends the game.
bool write_to_pipe(int fd, std::string_view bytes, Clock::time_point deadline) {
    sigset_t pipe_only, old;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    // The signal is blocked for this thread only and only during the write; a closed pipe then
    // shows up as EPIPE while the signal stays pending.
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
    bool ok = true;
    bool broke = false;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        pollfd p{fd, POLLOUT, 0};
        // The time left is worked out anew each round, so many small writes cannot stretch the
        // deadline.
        int ready = poll(&p, 1, ms_left(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            ok = false;
            break;
        }
        // A pipe may take only part of the bytes; done remembers how far it got, and the next
        // round goes on from there.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            // errno is read at once, before another call can change it.
            broke = errno == EPIPE;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The pending SIGPIPE has to be taken away before the old mask returns, or it would be
    // delivered at that moment. The zero timeout keeps this from waiting.
    if (broke) {
        timespec zero{0, 0};
        sigtimedwait(&pipe_only, nullptr, &zero);  // the pending one, taken away
    }
    // The caller's own mask comes back, whether or not it had SIGPIPE blocked already.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

// Cuts at the first line break and trims trailing spaces and carriage returns: "lp: error
// \r\nmore" becomes "lp: error". An empty first line gives an empty result, which run_lp replaces
// with its own wording.
std::string first_line(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// Runs lp with these arguments, the page on its standard input, with no
// shell in between. false with lp's own word on failure.
bool run_lp(const std::vector<std::string>& args, const std::string& data, std::string* why) {
    int in[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        *why = std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return false;
    }
    // These actions run in the child before lp starts: the page pipe becomes its input, its normal
    // output is dropped and its error output comes back here.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask is inherited across exec, so lp starts with an empty one whatever this
    // thread has blocked.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // argv needs writable strings, hence the copy. It must not change after this, because argv
    // points into its strings.
    std::vector<std::string> argv_strings = args;
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(in[0]);
    // If this end stayed open here, lp's exit would not end the error output and the read loop
    // would run until the deadline.
    close(err[1]);
    if (rc != 0) {
        close(in[1]);
        close(err[0]);
        *why = "lp: " + std::string(std::strerror(rc));
        return false;
    }
    // The clock starts once lp is running and is shared by writing, reading and waiting; the
    // stages do not get LP_GUARD_S each.
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(LP_GUARD_S);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    // A failed write does not end the function: lp may have closed its input because of an error,
    // and its message is still to be read.
    bool wrote = write_to_pipe(in[1], data, deadline);
    close(in[1]);
    std::string said;
    for (;;) {
        pollfd p{err[0], POLLIN, 0};
        int ready = poll(&p, 1, ms_left(deadline));
        if (ready < 0 && errno == EINTR) continue;
        // Zero means the time is up. The wait below then finds no time left and kills lp if it is
        // still running.
        if (ready <= 0) break;
        char buf[512];
        ssize_t n = read(err[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // The limit is checked before appending, so the text can reach 4095 + 512 = 4607 bytes at
        // most.
        if (said.size() < 4096) said.append(buf, static_cast<std::size_t>(n));
    }
    close(err[0]);
    int status = 0;
    bool ended = false;
    while (!ended) {
        // WNOHANG returns 0 while lp is still running, which leads to the deadline check or a 5 ms
        // sleep.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            ended = true;
        } else if (done < 0 && errno != EINTR) {
            // There is no such child to wait for, for instance when its status was already
            // collected elsewhere. ended stays false, so the result is a failure.
            break;
        } else if (ms_left(deadline) == 0) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            *why = "lp: keine Antwort nach " + std::to_string(LP_GUARD_S) + " s";
            return false;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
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

bool append_to_file(const std::string& path, const std::string& bytes, std::string* why) {
    // O_APPEND puts each page behind the earlier ones, and the file is created if it is not there.
    int fd =
        path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        // As with the pipe, a short write is continued from where it stopped.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    // Some file systems report a write error only at close, so its result counts too.
    if (close(fd) != 0) ok = false;
    if (!ok) *why = path + ": " + std::strerror(errno);
    return ok;
}

bool send_page(const std::string& page, std::string* why) {
    // The environment is read again for each page.
    PrinterTarget target = printer_target(std::getenv("NUPPEL_PRINTER"));
    switch (target.kind) {
        case PrinterTarget::Kind::file:
            // Raw bytes, as the printer port would see them.
            return append_to_file(target.name, page, why);
        // An unusable name is a failure and does not fall back to the default printer; the caller
        // then keeps the page.
        case PrinterTarget::Kind::bad_queue:
            *why = "NUPPEL_PRINTER nennt keinen gueltigen Drucker";
            return false;
        case PrinterTarget::Kind::default_printer:
        case PrinterTarget::Kind::queue:
            break;
    }
    return run_lp(lp_arguments(target), postscript_page(page, program_name()), why);
}

// Nothing is lost: a page that could not be printed stays in the game
// directory, under a name of its own: the moment on the game's calendar,
// which a replay of the run repeats to the second.
PrintOutcome keep_unprinted(const std::string& page, const std::string& why) {
    const std::string date = date_text();  // MM-DD-YYYY
    const std::string time = time_text();  // HH:MM:SS
    // Year first, so that the names sort by time: 03-09-1989 and 14:05:07 give
    // "ausdruck-19890309-140507".
    const std::string stem = "ausdruck-" + date.substr(6, 4) + date.substr(0, 2) +
                             date.substr(3, 2) + "-" + time.substr(0, 2) + time.substr(3, 2) +
                             time.substr(6, 2);
    std::string error;
    std::string name = first_free_name(stem, ".txt", cp437_to_utf8(page, true), &error);
    std::string reason = why.empty() ? std::string() : " (" + why + ")";
    // An empty name means that no file was written; only then is the page given up as lost.
    if (name.empty()) {
        report_problem("Nicht gedruckt" + reason +
                       ", und die Seite konnte nicht gespeichert werden: " + error);
        return PrintOutcome::lost;
    }
    std::string where = game_directory().empty() ? name : game_directory() + "/" + name;
    report_problem("Nicht gedruckt" + reason + "; die Seite liegt in " + where);
    return PrintOutcome::kept;
}

}  // namespace

bool valid_queue_name(std::string_view name) {
    return is_plain_name(name, MAX_QUEUE_NAME);
}

// An unset or empty setting leaves the target as constructed. "file:" in front makes the rest a
// path, taken as it stands: "file:/tmp/p" gives "/tmp/p". Anything else is a queue name, good or
// bad.
PrinterTarget printer_target(const char* setting) {
    PrinterTarget t;
    if (setting == nullptr || setting[0] == '\0') return t;
    std::string s = setting;
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    if (s.rfind("file:", 0) == 0) {
        t.kind = PrinterTarget::Kind::file;
        t.name = s.substr(5);
        return t;
    }
    t.kind = valid_queue_name(s) ? PrinterTarget::Kind::queue : PrinterTarget::Kind::bad_queue;
    t.name = s;
    return t;
}

std::vector<std::string> lp_arguments(const PrinterTarget& target) {
    std::vector<std::string> args = {"lp", "-s", "-t", program_name()};
    // The name is checked again because the target may have been filled in by another caller;
    // without a valid one lp gets no -d and picks its default printer.
    if (target.kind == PrinterTarget::Kind::queue && valid_queue_name(target.name)) {
        args.push_back("-d");
        args.push_back(target.name);
    }
    return args;
}

void finish_printing() {
    (void)printer_end_page();
}

}  // namespace pc

void printer_print(std::string_view line) {
    // Byte 12 is a form feed to a printer: the page ends there.
    if (pc::machine().printer.print_line(pc::to_cp437(line))) pc::finish_printing();
}

PrintOutcome printer_end_page() {
    pc::Machine& m = pc::machine();
    // With nothing on the page there is nothing to send, and the frontend is not told of a
    // finished page.
    if (m.printer.empty()) return PrintOutcome::printed;
    // The page leaves the printer before its fate is known, so whatever the outcome, the next line
    // starts a new one.
    std::string page = m.printer.take_page();
    pc::Frontend* f = m.frontend();
    std::optional<PrintOutcome> repeat = f != nullptr ? f->page_outcome_to_repeat() : std::nullopt;
    PrintOutcome outcome = PrintOutcome::printed;
    std::string why;
    // A recorded loss is repeated without trying the printer or the disk.
    if (repeat == PrintOutcome::lost) {
        report_problem("Nicht gedruckt und nicht gespeichert, wie in der Aufnahme");
        outcome = PrintOutcome::lost;
    } else if (repeat == PrintOutcome::kept) {
        // A recorded kept page is saved again but not sent. The outcome is that of this saving, so
        // it can still turn out lost.
        outcome = pc::keep_unprinted(page, "wie in der Aufnahme");
    } else if (!pc::send_page(page, &why)) {
        outcome = pc::keep_unprinted(page, why);
    }
    // Told last, with the outcome that really came about and not the one asked for.
    if (f != nullptr) f->page_finished(outcome);
    return outcome;
}
