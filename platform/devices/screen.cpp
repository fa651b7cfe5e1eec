#include "platform/devices/screen.h"

#include <cstring>

namespace pc {

Screen::Screen() : own_(BYTES, 0), px_(own_.data()) {}

void Screen::use_storage(std::uint8_t* shared) {
    px_ = shared;
}

void Screen::reset() {
    std::memset(px_, 0, BYTES);
}

}  // namespace pc
