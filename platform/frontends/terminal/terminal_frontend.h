// The terminal frontend with the wall clock it paces by given (tests bring
// one they move); make_terminal_frontend of options.h takes the computer's.
#pragma once

#include <memory>
#include <string>

#include "platform/frontends/options.h"
#include "platform/frontends/pacing.h"

namespace pc {

std::unique_ptr<Frontend> open_terminal_frontend(const Options& o, const WallClock& clock,
                                                 std::string* error);

}  // namespace pc
