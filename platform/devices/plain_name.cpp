/*
 * Checks a name byte by byte against fixed ASCII ranges, independent of the locale; an empty one
 * fails before name[0] is read.
 */
#include "platform/devices/plain_name.h"

namespace pc {

bool is_plain_name(std::string_view name, std::size_t max_length) {
    if (name.empty() || name.size() > max_length || name[0] == '.' || name[0] == '-') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace pc
