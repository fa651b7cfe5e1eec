#include "platform/frontends/terminal/terminal_tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/devices/error_text.h"

namespace pc {

namespace {

// Alternate screen, hidden cursor, no line wrap (the last column of the last
// row must not scroll), and the reverse of it.
constexpr char ENTER_SEQ[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr char LEAVE_SEQ[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// What the restore path needs must be reachable from atexit and from a
// signal handler, so it lives here and not in the object.
termios saved_termios;
std::atomic<bool> tty_active{false};
std::atomic<bool> winch_seen{true};
bool handlers_installed = false;

// Async-signal-safe: only write() and tcsetattr().
void restore_terminal() {
    if (!tty_active.exchange(false)) return;
    ssize_t ignored = ::write(STDOUT_FILENO, LEAVE_SEQ, sizeof LEAVE_SEQ - 1);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
}

extern "C" void restore_at_exit() {
    restore_terminal();
}

extern "C" void on_winch(int) {
    winch_seen.store(true);
}

// A crash must not leave the player's shell in raw mode on the alternate
// screen: put the terminal back, then die the way the signal meant.
extern "C" void on_fatal(int sig) {
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    std::atexit(restore_at_exit);
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = on_winch;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_flags = 0;
    sa.sa_handler = on_fatal;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &sa, nullptr);
}

}  // namespace

std::string Tty::unusable_reason() {
    if (!isatty(STDIN_FILENO)) return "die Standardeingabe ist kein Terminal";
    if (!isatty(STDOUT_FILENO)) return "die Standardausgabe ist kein Terminal";
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
        return "das Terminal zeigt keine Farben (TERM ist dumb oder nicht gesetzt)";
    }
    return "";
}

bool Tty::open(std::string* error) {
    if (open_) return true;
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) != 0) {
        if (error) *error = std::string("Terminaleinstellungen nicht lesbar: ") + error_text(errno);
        return false;
    }
    saved_termios = t;
    // Raw: every key as it comes, Ctrl+C as a byte; reads never block.
    t.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    install_handlers();
    if (tcsetattr(STDIN_FILENO, TCSANOW, &t) != 0) {
        if (error)
            *error = std::string("das Terminal lässt sich nicht auf Rohmodus stellen: ") +
                     error_text(errno);
        return false;
    }
    tty_active.store(true);
    open_ = true;
    write_all(ENTER_SEQ);
    return true;
}

void Tty::close() {
    if (!open_) return;
    open_ = false;
    restore_terminal();
}

bool Tty::size_changed(int& cols, int& rows) {
    if (!winch_seen.exchange(false) && asked_size_) return false;
    asked_size_ = true;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols = ws.ws_col;
        rows = ws.ws_row;
    } else {
        cols = 80;
        rows = 24;
    }
    return true;
}

bool Tty::wait_input(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, timeout_ms) != 0;
}

std::string Tty::read_available() {
    std::string bytes;
    char buf[256];
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, static_cast<std::size_t>(n));
            if (n < static_cast<ssize_t>(sizeof buf)) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    return bytes;
}

void Tty::write_all(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // the terminal went away; nothing left to show it on
        }
    }
}

}  // namespace pc
