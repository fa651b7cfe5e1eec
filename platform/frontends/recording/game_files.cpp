#include "platform/frontends/recording/game_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/devices/error_text.h"
#include "platform/devices/files.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// In the game directory but none of the game's: the window's settings and
// the lock that keeps a second game out.
constexpr std::array<std::string_view, 2> NOT_THE_GAMES = {"fenster.txt", "nuppel.lock"};

bool is_games(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;  // a save's temporary file
    for (std::string_view n : NOT_THE_GAMES) {
        if (name == n) return false;
    }
    return true;
}

// A folder below `fd` opened without following a link; -1 with why.
int open_folder_at(int fd, const std::string& name, std::string* why, bool* missing) {
    int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0) return sub;
    int err = errno;
    *missing = err == ENOENT;
    struct stat st {};
    if (err == ENOENT) {
        *why = "fehlt";
    } else if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        *why = "ein symbolischer Link, kein Ordner";
    } else if (err == ENOTDIR) {
        *why = "kein Ordner";
    } else {
        *why = std::string("nicht lesbar: ") + error_text(err);
    }
    return -1;
}

// What the file `to` (new) is to hold, written whole.
bool write_new_file(const std::string& to, const std::string& bytes, std::string* error) {
    if (!make_dirs(fs::path(to).parent_path().string(), error)) return false;
    int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = to + ": " + error_text(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        done += static_cast<std::size_t>(n);
    }
    int err = done < bytes.size() ? errno : 0;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        *error = to + ": " + error_text(err);
        return false;
    }
    return true;
}

// Copies `name` from below `from` to the same place below `to`; a file
// that is not there is no failure when `may_be_missing`.
bool copy_below(const std::string& from, const std::string& name, const std::string& to_name,
                const std::string& to, std::size_t max_bytes, bool may_be_missing,
                std::string* error) {
    bool missing = false;
    auto bytes = read_file_below(from, name, max_bytes, error, &missing);
    if (!bytes) return missing && may_be_missing;
    return write_new_file((fs::path(to) / to_name).string(), *bytes, error);
}

void stamp_folder(const fs::path& dir, const std::string& prefix,
                  std::map<std::string, FileStamp>& out) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        struct stat st {};
        if (!is_games(name) || lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        out[prefix + name] = FileStamp{
            static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_size)};
    }
}

}  // namespace

std::vector<std::string> start_files() {
    const std::string root = std::string(ROOT_STANDIN) + "/";
    return {"nuppel.npl",         root + "nuppel.npl", "speed.txt", "geboren.npl",
            root + "geboren.npl", "titel.npl",         "pfad.npl"};
}

std::optional<std::string> read_file_below(const std::string& base, const std::string& name,
                                           std::size_t max_bytes, std::string* error,
                                           bool* missing) {
    bool none = false;
    std::string why;
    std::optional<std::string> bytes;
    int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        none = errno == ENOENT;
        why = none ? "fehlt" : std::string("nicht lesbar: ") + error_text(errno);
        *error = base + ": " + why;
        if (missing) *missing = none;
        return std::nullopt;
    }
    std::string walked = base;
    std::size_t at = 0;
    for (std::size_t slash; fd >= 0 && (slash = name.find('/', at)) != std::string::npos;
         at = slash + 1) {
        std::string folder = name.substr(at, slash - at);
        walked += "/" + folder;
        int sub = open_folder_at(fd, folder, &why, &none);
        close(fd);
        fd = sub;
    }
    if (fd >= 0) {
        walked = base + "/" + name;
        int file = openat(fd, name.c_str() + at, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        int err = errno;
        close(fd);
        if (file >= 0) {
            ReadRefusal refusal;
            bytes = read_whole_open_file(file, max_bytes, &refusal);
            close(file);
            why = refusal.why;
        } else {
            none = err == ENOENT;
            why = none           ? "fehlt"
                  : err == ELOOP ? "ein symbolischer Link, keine gewöhnliche Datei"
                                 : std::string("nicht lesbar: ") + error_text(err);
        }
    }
    if (missing) *missing = !bytes && none;
    if (!bytes) *error = walked + ": " + why;
    return bytes;
}

bool copy_start_files(const std::string& from, const std::string& to, std::string* error) {
    for (const std::string& name : start_files()) {
        if (!copy_below(from, name, name, to, MAX_START_FILE_BYTES, true, error)) return false;
    }
    return true;
}

bool copy_recorded_start(const std::string& recording, const std::string& to, std::string* error) {
    for (const std::string& name : start_files()) {
        if (!copy_below(recording, "start/" + name, name, to, MAX_START_FILE_BYTES, true, error)) {
            return false;
        }
    }
    return true;
}

DirectoryStamps stamp_game_files(const std::string& dir) {
    DirectoryStamps out;
    out.writes = host_files_written();
    stamp_folder(dir, "", out.files);
    stamp_folder(fs::path(dir) / ROOT_STANDIN, std::string(ROOT_STANDIN) + "/", out.files);
    return out;
}

std::vector<std::string> written_since(const DirectoryStamps& before, const std::string& dir) {
    std::error_code ec;
    std::set<std::string> wrote;
    for (const std::string& path : host_files_written_since(before.writes)) {
        wrote.insert(fs::weakly_canonical(path, ec).string());
    }
    const fs::path base = fs::absolute(dir, ec);
    std::vector<std::string> out;
    for (const auto& [name, stamp] : stamp_game_files(dir).files) {
        auto was = before.files.find(name);
        if (was == before.files.end() || !(was->second == stamp) ||
            wrote.count(fs::weakly_canonical(base / name, ec).string()) != 0) {
            out.push_back(name);
        }
    }
    return out;
}

bool copy_files(const std::vector<std::string>& names, const std::string& from,
                const std::string& to, std::string* error) {
    for (const std::string& name : names) {
        if (!copy_below(from, name, name, to, MAX_WRITTEN_FILE_BYTES, false, error)) return false;
    }
    return true;
}

}  // namespace pc
