#include "tests/support/test_machine.h"

#include "platform/pc.h"

namespace testing_support {

TestMachine::TestMachine() : m(pc::machine()) {
    m.set_frontend(&frontend);
    m.reset();
    // The mode set a program begins with, and the time it takes.
    set_graphics_mode();
}

TestMachine::~TestMachine() {
    m.set_frontend(nullptr);
}

}  // namespace testing_support
