// Processes as /proc shows them: whom a program started, and whether a
// process is still there.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The children of every thread of `parent`.
std::vector<int> children_of(int parent);
// The pid of `parent`'s child with this program name (comm), or 0.
int child_named(int parent, const std::string& name);
// The program name of a process, "" when there is none by that pid.
std::string program_name_of(int pid);
// false once the process has ended (a zombie that nobody reaped has ended).
bool process_running(int pid);

}  // namespace testing_support
