// The lock of the game directory in the browser: one tab plays one game.
// The page takes its lock (navigator.locks) before it starts the game and
// holds it while the game runs, so a second tab of the same page waits and
// says so; the lock file and flock of the computer have no use here.
// Headless under Node, scripts run one game each in a folder of their own.
#include <string>

#include "platform/lock.h"

namespace pc {

bool lock_game_directory(std::string*) {
    remove_leftover_temporaries();
    return true;
}

}  // namespace pc
