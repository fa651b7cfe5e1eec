// The files of the game directory as a recording sees them: which of them a
// run starts from, and which a run wrote.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pc {

// The files a run of the game reads, relative to the game directory: both
// copies of the record and of the birth date, the speed count, the title
// switch and the path file. The window's settings are the player's, not the
// game's, and stay out.
std::vector<std::string> start_files();

// Copies those of start_files() that exist in `from` into `to`, keeping
// the drive-root folder. false with a reason.
bool copy_start_files(const std::string& from, const std::string& to, std::string* error);

// Copies every file below `from` into `to`, folders and all.
bool copy_tree(const std::string& from, const std::string& to, std::string* error);

// How a file stood at one moment. A save writes a new file and renames it
// over the old one, so a file written again, even with the same bytes, is
// a new file.
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};
using DirectoryStamps = std::map<std::string, FileStamp>;

// The game's files in `dir` and its drive-root folder, by relative path;
// the window's settings, the lock and the temporary files of saves are
// not the game's.
DirectoryStamps stamp_game_files(const std::string& dir);
// The files of `dir` that are new or written again since `before`, sorted.
std::vector<std::string> written_since(const DirectoryStamps& before, const std::string& dir);

// Copies the named files (relative paths) from `from` into `to`.
bool copy_files(const std::vector<std::string>& names, const std::string& from,
                const std::string& to, std::string* error);

}  // namespace pc
