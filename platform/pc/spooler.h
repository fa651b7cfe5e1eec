// The printer on the first parallel port, as a modern system has one: the
// lines the game prints are spooled into a page, and the finished page goes
// to CUPS (the default printer or a named queue) or into a file, as
// NUPPEL_PRINTER says.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Where a finished page goes.
struct PrinterTarget {
    enum class Kind { default_printer, queue, file, bad_queue };
    Kind kind = Kind::default_printer;
    std::string name;  // the queue, or the file's path
};

// From NUPPEL_PRINTER (nullptr when unset): unset or empty, the default
// printer; "file:PATH", raw code page 437 bytes appended to PATH; anything
// else the name of a CUPS queue, when it is a valid one.
PrinterTarget printer_target(const char* setting);

// A queue name that lp can only ever read as a name, never as an option:
// 1 to 127 of letters, digits, '_', '-' and '.', not starting with '-' or '.'.
bool valid_queue_name(std::string_view name);

// lp's argument vector for a page to the default printer or a queue.
std::vector<std::string> lp_arguments(const PrinterTarget& target);

// Longest wait for lp, in seconds of the wall clock: a scheduler that does
// not answer must not freeze the game.
inline constexpr int LP_GUARD_S = 30;

using Clock = std::chrono::steady_clock;

// Milliseconds until the deadline, 0 once it has passed.
int ms_left(Clock::time_point deadline);

// Writes everything to a pipe or a port whose reader may go away or stop
// reading: a closed pipe or the deadline passed is a failed write here, never
// a SIGPIPE that ends the game nor a wait without end.
bool write_to_pipe(int fd, std::string_view bytes, Clock::time_point deadline);

// Runs lp with these arguments, the page on its standard input, with no
// shell in between. false with lp's own word on failure.
bool run_lp(const std::vector<std::string>& args, const std::string& data, std::string* why);

}  // namespace pc
