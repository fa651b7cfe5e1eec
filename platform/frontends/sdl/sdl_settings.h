// The window's settings, kept in fenster.txt with the terminal's.
#pragma once

#include "platform/frontends/window_settings.h"

namespace pc::sdl {

using pc::format_window_settings;
using pc::parse_window_settings;
using pc::SETTINGS_FILE;
using pc::WindowSettings;

}  // namespace pc::sdl
