// The sound log of a run: every note and pause the speaker plays, one line
// each, as headless runs and recordings write it.
#pragma once

#include <string>

#include "platform/devices/speaker.h"

namespace pc {

// "START FREQUENCY DURATION\n": machine seconds since the run began, Hz (0
// for a pause), sounding seconds.
std::string sound_log_line(const Tone& t);

}  // namespace pc
