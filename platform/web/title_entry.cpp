// Links the title into the game for the browser: the build compiles
// title/main.cpp with its main renamed vorspann_main, and this hands it to
// the platform before the game's own main runs.
#include "platform/web/title_in_process.h"

int vorspann_main(int argc, char** argv);

namespace {
const bool registered = [] {
    pc::set_title_program(vorspann_main);
    return true;
}();
}  // namespace
