// Odds and ends of the machine that the program's main routine needs.
#pragma once

#include <string>

namespace pc {

// The name in front of every report on stderr ("nuppel", "vorspann").
void set_program_name(const std::string& name);
const std::string& program_name();
// Sends a spooled printer page on its way (at form feed and at program end).
void finish_printing();

}  // namespace pc
