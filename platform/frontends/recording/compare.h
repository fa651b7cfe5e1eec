// What a replay compares with its recording: files as lines of text, the
// pictures pixel by pixel. Each reports the first place where they part.
#pragma once

#include <optional>
#include <string>

namespace pc {

// nullopt when both are the same; else where they part and how, such as
// `Zeile / line 5: aufgenommen / recorded "4", wiedergegeben / replayed "5"`.
std::optional<std::string> first_line_difference(const std::string& recorded,
                                                 const std::string& replayed);
// The same for two indexed PNG files: the first pixel, row by row.
std::optional<std::string> first_pixel_difference(const std::string& recorded,
                                                  const std::string& replayed);

}  // namespace pc
