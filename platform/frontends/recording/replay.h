// nuppel --replay DIR: a recording played again on a copy of the files it
// started from, on the machine clock from its start, and its end compared
// with the recorded one. Headless by default; in the window or the terminal
// it is watched at the game's pace instead.
#pragma once

#include <functional>
#include <memory>

#include "platform/frontends/options.h"

namespace pc {

// A change to the frontend a run chose, before it starts.
using FrontendWrap = std::function<std::unique_ptr<Frontend>(std::unique_ptr<Frontend>)>;
// One run of the program with these options in the game directory they
// name, on the frontend as `wrap` changes it; its exit status.
using PlayRun = std::function<int(const Options&, const FrontendWrap& wrap)>;

// Prints "gleich / identical" or the first difference and returns 0 or 1;
// 2 when DIR holds no usable recording. Watching, a player who stops it
// early gets 0 and no comparison.
int replay_recording(const Options& o, const PlayRun& play);

}  // namespace pc
