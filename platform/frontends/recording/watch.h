// Watching a recording: the window or the terminal shows the replay at the
// game's pace, while the keys come from the recorded script. The player's
// own keys are ignored, except ESC, which stops watching.
#pragma once

#include <memory>

#include "platform/machine.h"

namespace pc {

// Set when the player stopped watching (ESC, the window closed, a signal).
struct WatchState {
    bool stopped_by_player = false;
};

std::unique_ptr<Frontend> make_watch_frontend(std::unique_ptr<Frontend> screen,
                                              std::unique_ptr<Frontend> script, WatchState& state);

}  // namespace pc
