// Files that are made once and never replaced: the pages kept for the
// player. An earlier file of the same name always stays as it is.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pc {

enum class NewFile { made, exists, failed };

// Writes the whole file under a temporary name and links it into place, so
// the name either holds all of `bytes` or is left alone. `exists` when the
// name is already taken.
NewFile write_new_host_file(const std::string& path, std::string_view bytes,
                            std::string* error = nullptr);

// The next free name, for every file the player keeps: tries the numbers 1,
// 2, ... `last` in turn, where `take(n)` makes the file (or files) of number
// n or answers that its name is taken. The number made; 0 when `take`
// failed or every number was taken.
int first_free_number(int last, const std::function<NewFile(int n)>& take);

// The first of STEM + EXT, STEM-2 + EXT, STEM-3 + EXT ... that `write`
// could make; empty when none could (after 999 names, or on a failure that
// is not a taken name).
std::string first_free_name(const std::string& stem, const std::string& ext, std::string_view bytes,
                            std::string* error = nullptr);

}  // namespace pc
