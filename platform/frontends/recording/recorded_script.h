// What a replay reads from a recording's script.txt besides its steps: the
// start, the game directory, how each page went and where the run ended.
// Every number in it is held to its range; a script cut off (no end line,
// or a last line without its line end) is incomplete, never a whole run.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

namespace pc {

// The latest end a recording may name, in seconds: a replay runs a minute
// past it at most, and that is held as --timeout is.
inline constexpr double END_MARGIN_S = 60;
inline constexpr double MAX_RECORDED_END_S = 1e9 - END_MARGIN_S;

struct RecordedScript {
    std::string start;                // as --start takes it
    std::string game_dir;             // where the recorded run played
    std::vector<PrintOutcome> pages;  // how each page went, in order
    double end_s = -1;                // -1 when there is no end line
    std::string end_text;             // as written, to the microsecond
    double last_step_s = 0;
    std::vector<std::string> shots;  // the pictures the player took (F12)
    // The script's whole lines, which a replay plays.
    std::string playable;
    // Empty for a whole recording; else why it is not one.
    std::string incomplete;
};

// false with a reason ("line N: …" for a step) for a text that no recording
// writes; an incomplete one is read as far as it goes.
bool parse_recorded_script(const std::string& text, RecordedScript* out, std::string* error);

}  // namespace pc
