// A file is written whole under a temporary name beside its own and only
// then put in place, so a crash never leaves half of it under its name. The
// temporary name is ".NAME.XXXXXX" (the six letters of mkstemp), which the
// lock's clean-up at the next start knows again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The folder `path` lies in ("." for a plain name).
std::string folder_of(const std::string& path);

// A new temporary file beside `path`, open for writing, readable by all like
// any file of the game.
struct Temporary {
    int fd = -1;
    std::string path;
};
// nullopt when none can be made; errno says why.
std::optional<Temporary> open_temporary_beside(const std::string& path);

// Writes all of `bytes` to fd, syncs them to disk and closes fd; on failure
// the half-written file `written` goes again, and errno says why.
bool write_sync_close(int fd, std::string_view bytes, const std::string& written);

// Makes a rename or link in `folder` last through a power cut; errno says
// why when it cannot.
bool sync_folder(const std::string& folder);

// NAME when `name` is ".NAME.XXXXXX", as open_temporary_beside makes them;
// nullopt for any other name.
std::optional<std::string_view> temporary_stands_for(std::string_view name);

}  // namespace pc
