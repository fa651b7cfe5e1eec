// The browser has no second process: the title program's main routine is
// linked into the game itself and registers here before main runs.
#pragma once

namespace pc {

using ProgramMain = int (*)(int argc, char** argv);

// Called once, by the title's registration, from a static initialiser.
void set_title_program(ProgramMain main_routine);

}  // namespace pc
