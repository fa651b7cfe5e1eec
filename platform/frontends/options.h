// The command line both programs share, and the frontends it can choose.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace pc {

// The longest --timeout, in seconds of machine time; a replay holds its own
// timeout to it too.
inline constexpr double MAX_TIMEOUT_S = 1e9;

struct Options {
    std::string frontend;     // "", "sdl", "terminal" or "headless"
    std::string home;         // the game directory named on the command line
    std::string script;       // headless: the key script
    std::string start;        // headless: "YYYY-MM-DD HH:MM:SS"
    std::string shots = ".";  // headless: where shot steps write
    std::string sound_log;    // headless: the note log
    double timeout_s = 3600;  // headless
    bool mute = false;        // sdl: no sound
    std::string record;       // any frontend: the folder the run is recorded into
    std::string replay;       // the folder of a recording to play again
    std::string program;      // "nuppel" or "vorspann"
};

// Each returns nullptr and a one-line reason when it cannot run here
// (no display, no terminal).
std::unique_ptr<Frontend> make_sdl_frontend(const Options& o, std::string* error);
std::unique_ptr<Frontend> make_terminal_frontend(const Options& o, std::string* error);
std::unique_ptr<Frontend> make_headless_frontend(const Options& o, std::string* error);

// Standard input and output are a terminal (of whatever kind).
bool terminal_present();

}  // namespace pc
