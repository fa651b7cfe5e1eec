// The lock of the game directory on a computer: flock on the lock file.
// The browser build has its own (platform/web/lock_tab.cpp).
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/devices/error_text.h"
#include "platform/devices/files.h"

namespace pc {
namespace {

// Never closed: the lock lasts as long as the process.
int g_lock_fd = -1;

}  // namespace

bool lock_game_directory(std::string* error) {
    int fd = open(LOCK_FILE, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        *error = "Das Spielverzeichnis lässt sich nicht sperren: " + game_directory() + "/" +
                 LOCK_FILE + ": " + error_text(errno);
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
                     error_text(why);
        }
        return false;
    }
    g_lock_fd = fd;
    remove_leftover_temporaries();
    return true;
}

}  // namespace pc
