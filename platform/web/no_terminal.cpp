// A browser tab has no terminal to draw in.
#include "platform/frontends/options.h"

namespace pc {

std::unique_ptr<Frontend> make_terminal_frontend(const Options&, std::string* error) {
    *error = "kein Terminal im Browser";
    return nullptr;
}

bool terminal_present() {
    return false;
}

}  // namespace pc
