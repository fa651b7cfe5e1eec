// Programs on displays of a test's own: a virtual X server, and a terminal
// in a tmux server, each ended with the test, so that no window or terminal
// of this machine is ever touched.
#pragma once

#include <string>

#include "tests/support/player_tools.h"

namespace testing_support {

// What a shell command line printed on standard output.
std::string output_of(const std::string& command);

// An Xvfb of the test's own. name() is empty when none started.
class OwnDisplay {
  public:
    const std::string& name() const { return x_.name(); }
    // "DISPLAY=:N " to put in front of a command line.
    std::string env() const { return x_.env() + " "; }
    // The id of the first window whose name starts with `title`, waiting up
    // to `wait_s` seconds for it; empty when none came.
    std::string find_window(const std::string& title, double wait_s) const;

  private:
    VirtualDisplay x_{1033, 777};
};

// A tmux server of the test's own with one terminal of 80x24 or larger,
// running a command line; killed with the test.
class OwnTerminal {
  public:
    OwnTerminal(const std::string& command, int cols = 160, int rows = 50);
    ~OwnTerminal();
    OwnTerminal(const OwnTerminal&) = delete;
    OwnTerminal& operator=(const OwnTerminal&) = delete;
    bool started() const { return started_; }
    // Keys as tmux send-keys names them ("1", "Escape", "Space").
    void send_keys(const std::string& keys) const;
    // The text the terminal shows now.
    std::string screen() const;
    // Reads the terminal until it shows `text`; false when it never did.
    // `guard_s` guards against a hang; it is no measure of the game's speed.
    bool wait_for(const std::string& text, double guard_s = 120) const;

  private:
    std::string socket_;
    bool started_ = false;
};

}  // namespace testing_support
