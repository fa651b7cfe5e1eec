// The printer: the finished page on its way to CUPS, to the file that
// NUPPEL_PRINTER names, or, when neither takes it, into the game directory.
#include "platform/pc/spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/devices/cp437.h"
#include "platform/devices/error_text.h"
#include "platform/devices/files.h"
#include "platform/devices/new_file.h"
#include "platform/devices/plain_name.h"
#include "platform/devices/postscript_page.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"
#include "platform/pc/system.h"

namespace pc {

int ms_left(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool write_to_pipe(int fd, std::string_view bytes, Clock::time_point deadline) {
    sigset_t pipe_only, old;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
    bool ok = true;
    bool broke = false;
    std::size_t done = 0;
    // A plain file is always ready to take more; only a pipe or a device is
    // waited for (and the browser build's files cannot be polled).
    struct stat st {};
    const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    while (ok && done < bytes.size()) {
        pollfd p{fd, POLLOUT, 0};
        int ready = plain ? 1 : poll(&p, 1, ms_left(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            ok = false;
            break;
        }
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            broke = errno == EPIPE;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (broke) {
        timespec zero{0, 0};
        sigtimedwait(&pipe_only, nullptr, &zero);  // the pending one, taken away
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

namespace {

// The port as a file: appended to, as a printer keeps printing on after the
// last page. It is opened without waiting, so a pipe with nobody reading at
// its end is a printer that is not there, and the page is written under the
// same guard as lp's, so a reader that stops reading cannot freeze the game.
bool append_to_port(const std::string& path, const std::string& bytes, std::string* why) {
    int fd = path.empty()
                 ? -1
                 : open(path.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        *why =
            path + ": " + (errno == ENXIO ? std::string("niemand liest dort") : error_text(errno));
        return false;
    }
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(LP_GUARD_S);
    bool ok = write_to_pipe(fd, bytes, deadline);
    int write_errno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        write_errno = errno;
    }
    if (!ok) {
        *why = path + ": " +
               (ms_left(deadline) == 0 ? "keine Antwort nach " + std::to_string(LP_GUARD_S) + " s"
                                       : std::string(error_text(write_errno)));
    }
    return ok;
}

bool send_page(const std::string& page, std::string* why) {
    PrinterTarget target = printer_target(std::getenv("NUPPEL_PRINTER"));
    switch (target.kind) {
        case PrinterTarget::Kind::file:
            // Raw bytes, as the printer port would see them.
            return append_to_port(target.name, page, why);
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
    const std::string stem = "ausdruck-" + date.substr(6, 4) + date.substr(0, 2) +
                             date.substr(3, 2) + "-" + time.substr(0, 2) + time.substr(3, 2) +
                             time.substr(6, 2);
    std::string error;
    std::string name = first_free_name(stem, ".txt", cp437_page_to_text(page), &error);
    std::string reason = why.empty() ? std::string() : " (" + why + ")";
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

PrinterTarget printer_target(const char* setting) {
    PrinterTarget t;
    if (setting == nullptr || setting[0] == '\0') return t;
    std::string s = setting;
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
    pc::drawing::looked_outside();
    // Byte 12 is a form feed to a printer: the page ends there.
    if (pc::machine().printer.print_line(pc::to_cp437(line))) pc::finish_printing();
}

PrintOutcome printer_end_page() {
    pc::drawing::looked_outside();
    pc::Machine& m = pc::machine();
    if (m.printer.empty()) return PrintOutcome::printed;
    std::string page = m.printer.take_page();
    pc::Frontend* f = m.frontend();
    std::optional<PrintOutcome> repeat = f != nullptr ? f->page_outcome_to_repeat() : std::nullopt;
    PrintOutcome outcome = PrintOutcome::printed;
    std::string why;
    if (repeat == PrintOutcome::lost) {
        report_problem("Nicht gedruckt und nicht gespeichert, wie in der Aufnahme");
        outcome = PrintOutcome::lost;
    } else if (repeat == PrintOutcome::kept) {
        outcome = pc::keep_unprinted(page, "wie in der Aufnahme");
    } else if (std::optional<bool> own = f != nullptr ? f->print_page(page, &why) : std::nullopt) {
        if (!*own) outcome = pc::keep_unprinted(page, why);
    } else if (!pc::send_page(page, &why)) {
        outcome = pc::keep_unprinted(page, why);
    }
    if (f != nullptr) f->page_finished(outcome);
    return outcome;
}
