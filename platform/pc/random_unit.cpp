// RND and RANDOMIZE on the machine's random source.
#include "platform/machine.h"
#include "platform/pc.h"

float random_unit() {
    return pc::machine().random.next_unit();
}

void seed_random(double v) {
    pc::machine().random.seed(v);
}
