// The browser starts no programs: a page for the printer is kept in the
// game directory, as natively when lp cannot take it.
#include "platform/pc/spooler.h"

namespace pc {

bool run_lp(const std::vector<std::string>&, const std::string&, std::string* why) {
    *why = "kein Drucker im Browser";
    return false;
}

}  // namespace pc
