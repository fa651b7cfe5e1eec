#include "platform/devices/printer.h"

#include <utility>

namespace pc {

bool Printer::print_line(std::string_view cp437_bytes) {
    page_ += cp437_bytes;
    page_ += "\r\n";
    return cp437_bytes.find('\f') != std::string_view::npos;
}

std::string Printer::take_page() {
    return std::exchange(page_, {});
}

}  // namespace pc
