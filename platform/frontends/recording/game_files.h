// The files of the game directory as a recording sees them: which of them a
// run starts from, and which a run wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pc {

// The files a run of the game reads, relative to the game directory: both
// copies of the record and of the birth date, the speed count, the title
// switch and the path file. The window's settings are the player's, not the
// game's, and stay out.
std::vector<std::string> start_files();

// The longest start file a recording keeps: the game's own are a few lines.
inline constexpr std::size_t MAX_START_FILE_BYTES = 1 << 20;
// The longest file a run wrote that a recording keeps or a replay compares
// (pictures and keepsakes among them).
inline constexpr std::size_t MAX_WRITTEN_FILE_BYTES = 64 << 20;

// All of the file `name` (a relative path) below the folder `base`, where
// no link is followed, not even one to a folder on the way; a folder, pipe
// or device, or one longer than max_bytes, is refused. nullopt with
// "BASE/NAME: why" in *error, and *missing set when there is no such file.
std::optional<std::string> read_file_below(const std::string& base, const std::string& name,
                                           std::size_t max_bytes, std::string* error,
                                           bool* missing = nullptr);

// Copies those of start_files() that exist in the game directory `from`
// into `to`, keeping the drive-root folder; each must be a regular file
// (read as above). false with a reason that names the file.
bool copy_start_files(const std::string& from, const std::string& to, std::string* error);
// The same from the start/ folder of the recording in `recording`.
bool copy_recorded_start(const std::string& recording, const std::string& to, std::string* error);

// How a file stood at one moment. A save writes a new file and renames it
// over the old one, so a file written again, even with the same bytes, is
// a new file.
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};
struct DirectoryStamps {
    std::map<std::string, FileStamp> files;
    // How many files the process had written then (host_files_written()).
    std::size_t writes = 0;
};

// The game's files in `dir` and its drive-root folder, by relative path;
// the window's settings, the lock and the temporary files of saves are
// not the game's.
DirectoryStamps stamp_game_files(const std::string& dir);
// The files of `dir` that are new or written again since `before`, sorted:
// by their stamps, and by the record of the game's own writes, which holds
// where a stamp cannot tell a file written again.
std::vector<std::string> written_since(const DirectoryStamps& before, const std::string& dir);

// Copies the named files (relative paths) from `from` into `to`, each read
// as above with MAX_WRITTEN_FILE_BYTES.
bool copy_files(const std::vector<std::string>& names, const std::string& from,
                const std::string& to, std::string* error);

}  // namespace pc
