// The game's hold on a stop request while it writes what must not be cut short.
#include "platform/machine.h"
#include "platform/pc.h"

namespace pc {

DeferStop::DeferStop() : was_deferred_(machine().stop_deferred()) {
    machine().defer_stop(true);
}

DeferStop::~DeferStop() {
    machine().defer_stop(was_deferred_);
}

}  // namespace pc
