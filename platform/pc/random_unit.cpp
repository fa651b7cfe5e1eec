// RND and RANDOMIZE on the machine's random source.
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"

float random_unit() {
    pc::drawing::looked_outside();
    return pc::machine().random.next_unit();
}

void seed_random(double v) {
    pc::drawing::looked_outside();
    pc::machine().random.seed(v);
}
