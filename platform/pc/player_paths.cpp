// The game names its files the way DOS does; the player finds them under
// their real names, so reports name them so.
#include <cctype>
#include <filesystem>

#include "platform/devices/files.h"
#include "platform/report.h"

namespace pc {

namespace {

bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-' ||
           c == '~';
}

}  // namespace

std::string as_player_reads(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const bool drive = i + 3 < text.size() &&
                           std::isalpha(static_cast<unsigned char>(text[i])) != 0 &&
                           text[i + 1] == ':' && text[i + 2] == '\\' && name_char(text[i + 3]) &&
                           (i == 0 || !name_char(text[i - 1]));
        if (!drive || game_directory().empty()) {
            out += text[i++];
            continue;
        }
        std::size_t end = i + 3;
        while (end < text.size() && name_char(text[end])) ++end;
        // A sentence's full stop is not part of the name.
        while (end > i + 4 && text[end - 1] == '.') --end;
        std::optional<std::string> host = host_path(text.substr(i, end - i));
        if (!host) {
            out += text[i++];
            continue;
        }
        std::filesystem::path p(*host);
        if (p.is_relative()) p = std::filesystem::path(game_directory()) / p;
        out += p.lexically_normal().string();
        i = end;
    }
    return out;
}

}  // namespace pc
