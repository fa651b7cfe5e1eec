// The controlling terminal as the game's screen and keyboard: raw mode, the
// alternate screen, a hidden cursor, and putting all of it back however the
// program ends.
#pragma once

#include <string>

namespace pc {

class Tty {
  public:
    // Why this process cannot use its terminal, or "" when it can.
    static std::string unusable_reason();

    // Raw keys, alternate screen, no cursor. false and a reason on failure.
    bool open(std::string* error);
    // Puts the terminal back as it was; harmless when not open.
    void close();
    bool is_open() const { return open_; }

    // The terminal's size in cells; true when it changed since last asked
    // (and on the first call).
    bool size_changed(int& cols, int& rows);
    // Waits at most timeout_ms for a key (or a signal, such as the terminal
    // being resized); true when woken before the time was up.
    bool wait_input(int timeout_ms);
    // Whatever bytes are waiting, without blocking.
    std::string read_available();
    // Writes everything, retrying short writes.
    void write_all(const std::string& bytes);

  private:
    bool open_ = false;
    bool asked_size_ = false;
};

}  // namespace pc
