#include "platform/devices/screen.h"

#include <atomic>
#include <cstring>

namespace pc {

namespace {

// One count for every screen of the program, so that no two pictures ever
// share a name, whichever screen they stood on.
std::uint64_t fresh_version() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Screen::Screen() : own_(BYTES, 0), px_(own_.data()), version_(fresh_version()) {}

void Screen::changed() {
    version_ = fresh_version();
}

void Screen::use_storage(std::uint8_t* shared) {
    px_ = shared;
    changed();
}

void Screen::reset() {
    std::memset(px_, 0, BYTES);
    changed();
}

}  // namespace pc
