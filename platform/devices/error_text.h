// The system's reason for a failed call, in the player's language: the C
// library says it in English whatever the game's messages say around it.
#pragma once

#include <string>

namespace pc {

// German words for errno `err`; for a rare one, its number.
std::string error_text(int err);

}  // namespace pc
