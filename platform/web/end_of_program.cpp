// The end of the game in the browser. Its loop slept at every frame, so the
// main that returns now runs on a turn the page gave it, long after the
// page's call to main came back: its status would reach no one, and the
// runtime would stay up with the game gone. Ending the runtime here tells
// the page (its onExit) that the game is over and how.
#include <emscripten.h>

#include "platform/link.h"

namespace pc {

int end_of_program(int status) {
    emscripten_force_exit(status);
    return status;
}

}  // namespace pc
