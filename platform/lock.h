// One game at a time in a game directory.
#pragma once

#include <string>

namespace pc {

// The lock file in the game directory.
inline constexpr const char* LOCK_FILE = "nuppel.lock";

// Takes the lock on the game directory (the working directory) for the rest
// of the process's life; the kernel lets go of it when the process ends, in
// whatever way. Then, holding it, removes what interrupted saves of an
// earlier run left behind. false with a one-line reason (German and English
// when another game holds the lock).
bool lock_game_directory(std::string* error);

// Removes what interrupted saves of an earlier run left in the game
// directory and its drive-root folder; only while holding the lock.
void remove_leftover_temporaries();

// Whether `name` is a temporary file of an interrupted save of the game: the
// dot, a name of the game's own, the dot and the six letters of mkstemp.
bool is_leftover_temporary(const std::string& name);

}  // namespace pc
