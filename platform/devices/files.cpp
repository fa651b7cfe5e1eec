/*
 * Moves the process into the game directory, turns DOS names into paths relative to it, and reads
 * and writes host files with the reason for a failure in German. One of the two functions that
 * change directory has to succeed first, because what host_path returns only makes sense from
 * there. Whole-file writes go to a temporary file, then a rename, then an entry in a process-wide
 * list of written paths that a mutex guards. Reads open without blocking and check the open
 * descriptor, so a pipe or folder is turned away before a byte is read.
 */
#include "platform/devices/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/devices/error_text.h"
#include "platform/devices/temporary_file.h"

namespace pc {
namespace {

// Set only after the directory was entered and its checks passed. game_directory() hands out a
// reference to this string, so a later entry changes what earlier callers see.
std::string g_game_dir;

}  // namespace

// Creates every prefix that ends before a slash, then the whole path: "/a/b" tries "/a" and
// "/a/b". An empty path creates nothing and fails at the final stat.
bool make_dirs(const std::string& path, std::string* error) {
    std::string part;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        part = path.substr(0, slash);
        // The part before a leading slash is empty and skipped. EEXIST is no failure, as upper
        // folders are usually there already.
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            if (error) *error = part + ": " + error_text(errno);
            return false;
        }
        // After the last part this is size() + 1, which ends the loop.
        at = slash + 1;
    }
    struct stat st {};
    // EEXIST above may also have come from a plain file of that name, so the result is checked
    // here. stat follows links, so a link to a folder is accepted.
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = path + ": kein Ordner";
        return false;
    }
    return true;
}

namespace {

// HOME counts only as an absolute path; otherwise the user database is asked. Empty when neither
// gives a folder.
std::string home_dir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    if (passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return {};
}

// Folds ASCII letters only, whatever the locale, and leaves bytes above 127 as they are.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

const std::string& game_directory() {
    return g_game_dir;
}

namespace {

// The game directory's path by the order of enter_game_directory; "" with
// a reason when there is none.
std::string chosen_game_directory(std::string* error, const std::string& chosen) {
    if (!chosen.empty()) return chosen;
    if (const char* h = std::getenv("NUPPEL_HOME"); h != nullptr && h[0] != '\0') return h;
    // A relative XDG_DATA_HOME is passed over, as the XDG base directory specification asks, while
    // NUPPEL_HOME is taken even when relative.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && x[0] == '/') {
        return std::string(x) + "/nuppel";
    }
    std::string home = home_dir();
    if (home.empty()) {
        if (error) *error = "kein Home-Verzeichnis; NUPPEL_HOME setzen";
        return {};
    }
    return home + "/.local/share/nuppel";
}

}  // namespace

bool look_into_game_directory(std::string* error, const std::string& chosen, bool* found) {
    *found = false;
    std::string dir = chosen_game_directory(error, chosen);
    if (dir.empty()) return false;
    struct stat st {};
    // A missing directory is a successful look with *found still false. Any other stat failure
    // falls through to chdir, which then supplies the reason.
    if (stat(dir.c_str(), &st) != 0 && errno == ENOENT) return true;
    if (chdir(dir.c_str()) != 0) {
        if (error) *error = dir + ": " + error_text(errno);
        return false;
    }
    // A link in place of the root stand-in would lead the second copies out
    // of the game directory; a start refuses it, and so does a look.
    struct stat root_st {};
    if (lstat(ROOT_STANDIN, &root_st) == 0 && !S_ISDIR(root_st.st_mode)) {
        if (error) *error = dir + "/" + ROOT_STANDIN + ": kein Ordner";
        return false;
    }
    std::vector<char> cwd(4096);
    // getcwd turns a relative choice into an absolute path; if it fails, for instance on a path
    // longer than the buffer, the name as chosen is kept.
    g_game_dir = getcwd(cwd.data(), cwd.size()) != nullptr ? cwd.data() : dir;
    *found = true;
    return true;
}

bool enter_game_directory(std::string* error, const std::string& chosen) {
    std::string dir = chosen_game_directory(error, chosen);
    if (dir.empty()) return false;
    if (!make_dirs(dir, error)) return false;
    if (chdir(dir.c_str()) != 0) {
        if (error) *error = dir + ": " + error_text(errno);
        return false;
    }
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) != nullptr) dir = cwd.data();
    // Checked at the start, so that a read-only directory is reported now and not at the first
    // write.
    if (access(".", W_OK) != 0) {
        if (error) *error = dir + ": " + error_text(errno);
        return false;
    }
    if (mkdir(ROOT_STANDIN, 0755) != 0 && errno != EEXIST) {
        if (error) *error = dir + "/" + ROOT_STANDIN + ": " + error_text(errno);
        return false;
    }
    // The second copies stay inside the game directory: a link in place of
    // the folder would lead them out of it.
    struct stat root_st {};
    if (lstat(ROOT_STANDIN, &root_st) != 0 || !S_ISDIR(root_st.st_mode)) {
        if (error) *error = dir + "/" + ROOT_STANDIN + ": kein Ordner";
        return false;
    }
    g_game_dir = dir;
    return true;
}

// Examples: "C:\DATA\A.TXT" becomes "laufwerk-c/data/a.txt", "A.TXT" becomes "a.txt", and
// "..\A.TXT" is refused. The file need not exist; only the name is examined.
std::optional<std::string> host_path(std::string_view dos) {
    std::string base;
    // Setting bit 0x20 folds an upper-case letter to lower case. The letter itself is then
    // dropped, so "D:\X" and "c:\x" name the same file.
    if (dos.size() >= 2 && ((dos[0] | 0x20) >= 'a' && (dos[0] | 0x20) <= 'z') && dos[1] == ':') {
        base = std::string(ROOT_STANDIN) + "/";
        dos.remove_prefix(2);
        if (!dos.empty() && (dos[0] == '\\' || dos[0] == '/')) dos.remove_prefix(1);
    } else if (!dos.empty() && (dos[0] == '\\' || dos[0] == '/')) {
        return std::nullopt;  // a path from the host's root is never a game file
    }
    std::string out = base;
    std::string part;
    // Ends one path component. Empty ones, from doubled separators, are skipped; "." and ".." are
    // refused, which keeps the result below its starting folder.
    auto flush = [&]() -> bool {
        if (part.empty()) return true;
        if (part == "." || part == "..") return false;
        out += part;
        out += '/';
        part.clear();
        return true;
    };
    for (char c : dos) {
        if (c == '\\' || c == '/') {
            if (!flush()) return std::nullopt;
        } else if (c == '\0') {
            // c_str() would end the path at this byte, so the file opened would not be the one
            // named.
            return std::nullopt;
        } else {
            // One spelling for all cases, so that a file written as "A.DAT" is found as "a.dat" on
            // a case-sensitive file system.
            part.push_back(lower(c));
        }
    }
    if (!flush()) return std::nullopt;
    if (out.empty()) return base.empty() ? std::nullopt : std::optional<std::string>(ROOT_STANDIN);
    out.pop_back();
    return out;
}

namespace {

// Paths are only ever appended, so a count taken earlier stays valid as a position in the list.
// The mutex must be held for any access.
struct WriteRecord {
    std::mutex mutex;
    std::vector<std::string> paths;
};

// A local static is built on first use, and C++ makes that safe between threads.
WriteRecord& write_record() {
    static WriteRecord record;
    return record;
}

}  // namespace

// The path is made absolute at once, because a relative one would change its meaning with the next
// chdir. If that fails, nothing is recorded.
void note_host_file_written(const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) return;
    WriteRecord& r = write_record();
    std::lock_guard<std::mutex> hold(r.mutex);
    r.paths.push_back(full.lexically_normal().string());
}

std::size_t host_files_written() {
    WriteRecord& r = write_record();
    std::lock_guard<std::mutex> hold(r.mutex);
    return r.paths.size();
}

// With five paths recorded, a mark of 2 returns the last three; a mark at or past the end returns
// none.
std::vector<std::string> host_files_written_since(std::size_t mark) {
    WriteRecord& r = write_record();
    std::lock_guard<std::mutex> hold(r.mutex);
    if (mark >= r.paths.size()) return {};
    return {r.paths.begin() + static_cast<std::ptrdiff_t>(mark), r.paths.end()};
}

// The target keeps its old content until the rename. A false result after that point means only
// that the folder could not be synced: the new file is already in place and recorded.
bool write_host_file_atomic(const std::string& path, std::string_view bytes, std::string* error) {
    // Reads errno, so it must run before any other call that could overwrite it.
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + error_text(errno);
        return false;
    };
    std::optional<Temporary> tmp = open_temporary_beside(path);
    if (!tmp) return fail(path);
    if (!write_sync_close(tmp->fd, bytes, tmp->path)) return fail(path);
    if (rename(tmp->path.c_str(), path.c_str()) != 0) {
        // unlink may set errno itself, and the message should give the reason for the failed
        // rename.
        int saved = errno;
        unlink(tmp->path.c_str());
        errno = saved;
        return fail(path);
    }
    note_host_file_written(path);
    // The rename itself lives in the folder; without this a power cut may
    // bring back the old file, or none.
    const std::string dir = folder_of(path);
    return sync_folder(dir) ? true : fail(dir);
}

namespace {

// Called only for modes that are not regular files; the last line covers whatever kind remains.
std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "keine gewöhnliche Datei (ein Ordner)";
    if (S_ISFIFO(mode)) return "keine gewöhnliche Datei (eine Pipe)";
    if (S_ISSOCK(mode)) return "keine gewöhnliche Datei (ein Socket)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "keine gewöhnliche Datei (ein Gerät)";
    return "keine gewöhnliche Datei";
}

// Whole multiples of 1048576 are shown in MiB: 2097152 gives "2 MiB", 1500000 gives "1500000
// Bytes".
std::string more_than(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " Bytes";
}

}  // namespace

// Reads from the descriptor's current position and leaves it open, so closing it stays with the
// caller.
std::optional<std::string> read_whole_open_file(int fd, std::size_t max_bytes,
                                                ReadRefusal* refusal) {
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        refusal->why = std::move(why);
        return std::nullopt;
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) return refuse(std::string("nicht lesbar: ") + error_text(errno));
    if (!S_ISREG(st.st_mode)) return refuse(kind_of(st.st_mode));
    // The size first, so that a huge or sparse file is never read at all.
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        return refuse("zu lang (mehr als " + more_than(max_bytes) + ")");
    }
    std::string out;
    char chunk[65536];
    // One byte past the limit tells a file that grew since from one that fits.
    while (out.size() <= max_bytes) {
        // With a limit of 10, a file of 10 bytes is followed by a read of one more that returns 0
        // and is accepted; an eleventh byte ends the loop and is refused.
        std::size_t want = std::min(sizeof chunk, max_bytes + 1 - out.size());
        ssize_t n = read(fd, chunk, want);
        // A signal interrupted the read before any data came, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("nicht lesbar: ") + error_text(errno));
        if (n == 0) return out;
        out.append(chunk, static_cast<std::size_t>(n));
    }
    return refuse("zu lang (mehr als " + more_than(max_bytes) + ")");
}

std::optional<std::string> read_whole_host_file(const std::string& path, std::size_t max_bytes,
                                                bool follow_links, ReadRefusal* refusal) {
    // O_NONBLOCK lets the open of a pipe without a writer return at once, so that the check on the
    // descriptor can refuse it.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow_links ? 0 : O_NOFOLLOW);
    int fd = open(path.c_str(), flags);
    if (fd < 0) {
        // Lets a caller tell an absent file from one that is there but unreadable, without
        // comparing texts.
        refusal->missing = errno == ENOENT;
        if (errno == ENOENT) {
            refusal->why = "fehlt";
        } else if (errno == ELOOP && !follow_links) {
            refusal->why = "ein symbolischer Link, keine gewöhnliche Datei";
        } else {
            refusal->why = std::string("nicht lesbar: ") + error_text(errno);
        }
        return std::nullopt;
    }
    auto out = read_whole_open_file(fd, max_bytes, refusal);
    close(fd);
    return out;
}

// Unlike read_whole_host_file, this cuts a longer file at max_bytes without saying so, and gives
// no reason on failure.
std::optional<std::string> read_host_file(const std::string& path, std::size_t max_bytes,
                                          bool follow_links) {
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow_links ? 0 : O_NOFOLLOW);
    int fd = open(path.c_str(), flags);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Asking the open descriptor and not the path makes sure that the file checked is the file
    // read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string out;
    char chunk[65536];
    while (out.size() < max_bytes) {
        std::size_t want = std::min(sizeof chunk, max_bytes - out.size());
        ssize_t n = read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    return out;
}

}  // namespace pc
