// Two programs, one machine: nuppel starts vorspann as a real process, and
// the child runs on the parent's display. The frame lives in shared memory;
// clock ticks, notes and keys cross a socket. The parent's frontend keeps
// presenting and passing keys while it waits, as both programs once shared
// one VGA card.
#pragma once

#include <string>

namespace pc {

// The command "vorspann.exe": runs the title program on this machine and
// waits for its end; false (and said on the screen) when it could not run.
// Natively that is a second process (run_linked_child); in the browser,
// which has no second process, the title's code linked into the same
// program, run in process.
bool start_title_program(const std::string& name);

// Parent: runs the program at exe_path linked to this machine and waits for
// its end. false when it could not be started.
bool run_linked_child(const std::string& exe_path, std::string* error);

// Child: whether this process was started linked, and if so whether the link
// holds. Attached, the screen draws into the shared frame, the link frontend
// is installed on the machine and the process dies with its parent. Broken,
// the process must end at once: it belongs to a game that is gone, and a
// run of its own would play in a directory nobody chose for it.
enum class Link { none, attached, broken };
Link attach_to_parent();
// Child: hands the keys left in the buffer and the clock back at the end.
void detach_from_parent();

// The program that is no one's child ends a run of the game with `status`,
// which its main returns. In the browser the game's loop gave the page its
// turns on the way (ASYNCIFY), and a main that returns after that reaches no
// one: there the program ends itself, so the page hears the status.
int end_of_program(int status);

}  // namespace pc
