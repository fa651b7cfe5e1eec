// Odds and ends of the machine that the program's main routine needs.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The name in front of every report on stderr ("nuppel", "vorspann").
void set_program_name(const std::string& name);
const std::string& program_name();
// The report's line on stderr ("nuppel: TEXT"), and nothing else: for what
// the screen has told already, or tells again after the run.
void write_report_line(std::string_view text);
// Sends a spooled printer page on its way (at form feed and at program end).
void finish_printing();

}  // namespace pc
