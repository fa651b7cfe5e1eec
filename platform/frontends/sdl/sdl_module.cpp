// The module's one exported name: the table of what it offers.
#include "platform/frontends/sdl_module.h"

extern "C" {
extern const pc::SdlModule nuppel_sdl_module;
const pc::SdlModule nuppel_sdl_module = {pc::sdl::open_window};
}
