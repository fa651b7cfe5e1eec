// The one rule for a name the game hands on to the file system or to the
// printer system: it can only ever be read as a name, never as a hidden
// file, a path or an option of a command.
#pragma once

#include <cstddef>
#include <string_view>

namespace pc {

// The longest name of a keepsake before its "-999.txt": far below the 255
// bytes of any file system.
inline constexpr std::size_t MAX_KEEPSAKE_NAME = 200;
// The longest queue name that CUPS takes.
inline constexpr std::size_t MAX_QUEUE_NAME = 127;

// 1 to max_length of letters, digits, '_', '-' and '.', not starting with
// '-' or '.'.
bool is_plain_name(std::string_view name, std::size_t max_length);

}  // namespace pc
