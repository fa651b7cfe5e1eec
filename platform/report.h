// A one-line report for the player on stderr, from the game and from every
// part of the platform.
#pragma once

#include <string_view>

void report_problem(std::string_view text);
