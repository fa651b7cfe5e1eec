#include "platform/frontends/sdl/sdl_pictures.h"

#include <cstdlib>

#include "platform/devices/files.h"

namespace pc {

namespace {

constexpr std::size_t MAX_USER_DIRS_BYTES = 64 * 1024;

std::string absolute_env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] == '/' ? std::string(v) : std::string();
}

}  // namespace

std::string pictures_from_user_dirs(std::string_view text, const std::string& home) {
    constexpr std::string_view KEY = "XDG_PICTURES_DIR=\"";
    std::string found;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.substr(0, KEY.size()) != KEY) continue;
        line.remove_prefix(KEY.size());
        // The value as the shell that xdg-user-dir is would read it: a
        // backslash keeps the character after it.
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed) continue;
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty()) continue;
            value = home + value.substr(5);
        } else if (value.empty() || value.front() != '/') {
            continue;
        }
        // The last line that names it counts, as in the shell.
        found = value;
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found;
}

std::string pictures_folder(const std::string& chosen) {
    if (!chosen.empty()) return chosen;
    std::string home = absolute_env("HOME");
    if (home.empty()) return {};
    std::string config = absolute_env("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::string desktop;
    if (auto text = read_host_file(config + "/user-dirs.dirs", MAX_USER_DIRS_BYTES, true)) {
        desktop = pictures_from_user_dirs(*text, home);
    }
    if (desktop.empty()) desktop = home + "/Pictures";
    return desktop + "/" + PICTURES_SUBFOLDER;
}

}  // namespace pc
