// A browser tab shows every report in its bar under the picture; there is
// no desktop dialog to add.
#include "platform/frontends/desktop_report.h"

namespace pc {

bool started_from_desktop() {
    return false;
}

void report_on_desktop_for(const Options&) {}

}  // namespace pc
