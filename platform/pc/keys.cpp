// INKEY$: one key from the BIOS buffer, or none.
#include "platform/devices/keyboard.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"

std::string read_key() {
    pc::drawing::looked_outside();
    pc::Machine& m = pc::machine();
    m.charge_ns(pc::READ_KEY_NS);
    pc::KeyPress k;
    if (!m.keyboard.pop(k)) return {};
    return pc::key_text(k);
}
