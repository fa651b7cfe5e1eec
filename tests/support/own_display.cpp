/*
 * Drives xdotool and tmux through shell command lines and judges them by what they print. Exit
 * statuses are not looked at, so an empty answer can mean a failed command as well as nothing
 * found.
 */
#include "tests/support/own_display.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace testing_support {

std::string output_of(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::string OwnDisplay::find_window(const std::string& title, double wait_s) const {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<int>(wait_s * 1000));
    for (;;) {
        std::string id = output_of(env() + "xdotool search --name '^" + title + "' 2>/dev/null");
        // xdotool prints one id per line; the first is kept, and an empty answer stays empty.
        id = id.substr(0, id.find('\n'));
        if (!id.empty() || std::chrono::steady_clock::now() > deadline) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The process id in the socket name keeps test programs that run side by side on separate tmux
// servers. Each quote in the command is closed, escaped and reopened, so it's becomes 'it'\''s'
// and reaches tmux as one shell word.
OwnTerminal::OwnTerminal(const std::string& command, int cols, int rows)
    : socket_("nuppel-test-" + std::to_string(getpid())) {
    std::string quoted = "'";
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    // The echo runs only if tmux succeeded, which makes its word the success signal.
    started_ = output_of("tmux -L " + socket_ + " -f /dev/null new-session -d -x " +
                         std::to_string(cols) + " -y " + std::to_string(rows) + " " + quoted +
                         " 2>/dev/null && echo started") == "started\n";
}

OwnTerminal::~OwnTerminal() {
    output_of("tmux -L " + socket_ + " kill-server 2>/dev/null");
}

void OwnTerminal::send_keys(const std::string& keys) const {
    output_of("tmux -L " + socket_ + " send-keys " + keys + " 2>/dev/null");
}

std::string OwnTerminal::screen() const {
    return output_of("tmux -L " + socket_ + " capture-pane -p 2>/dev/null");
}

bool OwnTerminal::wait_for(const std::string& text, double guard_s) const {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<int>(guard_s * 1000));
    // The screen is read at least once, even with a guard of zero.
    do {
        if (screen().find(text) != std::string::npos) return true;
        // Between two looks, so that the game keeps the machine's cores.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

}  // namespace testing_support
