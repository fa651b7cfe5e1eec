#include "platform/lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/devices/files.h"
#include "platform/devices/temporary_file.h"

namespace pc {
namespace {

// Never closed: the lock lasts as long as the process.
int g_lock_fd = -1;

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The game writes only these kinds of file: records and switches (.npl),
// the speed count, readme, window settings and kept pages (.txt), and
// screenshots (.png).
bool is_game_file_name(std::string_view name) {
    if (name.empty() || name[0] == '.' || name.find('/') != std::string_view::npos) return false;
    return ends_with(name, ".npl") || ends_with(name, ".txt") || ends_with(name, ".png");
}

void remove_leftovers_in(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return;
    std::vector<std::string> doomed;
    while (dirent* e = readdir(d)) {
        if (is_leftover_temporary(e->d_name)) doomed.push_back(folder + "/" + e->d_name);
    }
    closedir(d);
    for (const std::string& path : doomed) {
        struct stat st {};
        // Only plain files: whatever else carries such a name is not ours.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
}

}  // namespace

bool is_leftover_temporary(const std::string& name) {
    std::optional<std::string_view> own = temporary_stands_for(name);
    return own && is_game_file_name(*own);
}

bool lock_game_directory(std::string* error) {
    int fd = open(LOCK_FILE, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        *error = "Das Spielverzeichnis lässt sich nicht sperren: " + game_directory() + "/" +
                 LOCK_FILE + ": " + std::strerror(errno);
        return false;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        int why = errno;
        close(fd);
        if (why == EWOULDBLOCK) {
            *error = "Nuppelchen läuft schon in " + game_directory() +
                     "; es spielt dort nur eines zur Zeit";
        } else {
            *error = "Das Spielverzeichnis lässt sich nicht sperren: " + game_directory() + ": " +
                     std::strerror(why);
        }
        return false;
    }
    g_lock_fd = fd;
    remove_leftovers_in(".");
    remove_leftovers_in(ROOT_STANDIN);
    return true;
}

}  // namespace pc
