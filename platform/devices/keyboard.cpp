/*
 * A ring buffer: head_ is the oldest key and count_ the number waiting, so with head_ 13 and
 * count_ 4 the next key goes to slot 17 % 15 = 2.
 */
#include "platform/devices/keyboard.h"

namespace pc {

bool Keyboard::push(KeyPress k) {
    if (count_ == CAPACITY) return false;
    ring_[(head_ + count_) % CAPACITY] = k;
    ++count_;
    return true;
}

bool Keyboard::pop(KeyPress& out) {
    if (count_ == 0) return false;
    out = ring_[head_];
    head_ = (head_ + 1) % CAPACITY;
    --count_;
    return true;
}

std::string key_text(const KeyPress& k) {
    if (k.ch != 0) return std::string(1, k.ch);
    return std::string{'\0', static_cast<char>(k.scan)};
}

}  // namespace pc
