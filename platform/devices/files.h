// The file system as the game sees it: the game directory is the working
// directory, and a folder inside it stands in for the root of drive C:.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The folder inside the game directory that stands in for C:\.
inline constexpr const char* ROOT_STANDIN = "laufwerk-c";

// Chooses the game directory (`chosen` when not empty, else $NUPPEL_HOME,
// else $XDG_DATA_HOME/nuppel, else ~/.local/share/nuppel), creates it and the
// drive-root stand-in, and changes into it. false with a reason when that is
// impossible.
bool enter_game_directory(std::string* error, const std::string& chosen = {});
// The same directory, for a look that must leave no trace: nothing is
// created. Changes into it and sets *found when it is there; *found stays
// false when it is missing. false with a reason when it cannot be entered.
bool look_into_game_directory(std::string* error, const std::string& chosen, bool* found);
// The absolute path of the game directory (empty before it was entered).
const std::string& game_directory();

// Maps a DOS file name of the game to a host path: "C:\NAME" (any drive
// letter, any case) to the stand-in folder, a plain name to the working
// directory. nullopt for anything that would leave those two folders.
std::optional<std::string> host_path(std::string_view dos_path);

// mkdir -p; false with a reason.
bool make_dirs(const std::string& path, std::string* error);

// Writes through a temporary file in the same folder: fsync, rename, and
// fsync of the folder, so the new file is there after a power cut.
bool write_host_file_atomic(const std::string& path, std::string_view bytes,
                            std::string* error = nullptr);
// Every file written through write_host_file_atomic or write_new_host_file,
// as a path made absolute from the working directory of the moment, in the
// order written. It tells which files a run wrote where a file's stamp
// cannot: a file system whose times are coarse (the browser build's) may
// give a file written again within the same second the stamp it had.
std::size_t host_files_written();
// The paths written after the first `mark` of them.
std::vector<std::string> host_files_written_since(std::size_t mark);
// Records a write made by one of the safe-write paths (the two above).
void note_host_file_written(const std::string& path);

// At most max_bytes of a plain file; nullopt when it cannot be opened or read.
// A symbolic link is not followed unless asked (a game file never leads out of
// the game directory), and nothing waits on a pipe or device put in its place.
std::optional<std::string> read_host_file(const std::string& path, std::size_t max_bytes,
                                          bool follow_links = false);

// Why a file could not be read whole, in words for the message that names it.
struct ReadRefusal {
    bool missing = false;  // there is no such file (a refusal of its own)
    std::string why;  // "fehlt", "nicht lesbar: …", "keine gewöhnliche Datei (ein Ordner)", …
};
// All of a regular file, never cut: one longer than max_bytes is refused as
// too long, and so is a link (unless followed), a folder, a pipe or a device.
std::optional<std::string> read_whole_host_file(const std::string& path, std::size_t max_bytes,
                                                bool follow_links, ReadRefusal* refusal);
// The same for a file already open: what it is, then all its bytes.
std::optional<std::string> read_whole_open_file(int fd, std::size_t max_bytes,
                                                ReadRefusal* refusal);

// The fields of a field file's bytes (see read_fields).
std::vector<std::string> parse_fields(std::string_view bytes, std::size_t max_fields);

}  // namespace pc
