/*
 * Creates files only under names that are still free, and finds such a name by counting up. The
 * bytes go to a temporary file first, and a hard link then claims the final name in one step;
 * without hard links the name is opened exclusively. A taken name is a result of its own, which
 * makes the search go on, while a real failure stops it.
 */
#include "platform/devices/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/devices/error_text.h"
#include "platform/devices/files.h"
#include "platform/devices/temporary_file.h"

namespace pc {
namespace {

NewFile fail(const std::string& path, std::string* error) {
    if (error) *error = path + ": " + error_text(errno);
    return NewFile::failed;
}

// For file systems without hard links: the name is taken exclusively and
// written in place. A crash may leave it short, but it never replaces one.
NewFile write_exclusive(const std::string& path, std::string_view bytes, std::string* error) {
    // O_EXCL makes the check for the name and its creation one step.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? NewFile::exists : fail(path, error);
    if (!write_sync_close(fd, bytes, path)) return fail(path, error);
    note_host_file_written(path);
    return NewFile::made;
}

}  // namespace

NewFile write_new_host_file(const std::string& path, std::string_view bytes, std::string* error) {
    std::optional<Temporary> tmp = open_temporary_beside(path);
    if (!tmp) return fail(path, error);
    if (!write_sync_close(tmp->fd, bytes, tmp->path)) return fail(path, error);
    // link() refuses a name that exists, where rename() would replace it.
    if (link(tmp->path.c_str(), path.c_str()) == 0) {
        // Both names now refer to the same file, so removing the temporary one leaves the data in
        // place.
        unlink(tmp->path.c_str());
        note_host_file_written(path);
        return NewFile::made;
    }
    // The unlink below may change errno, which still decides what happens next.
    int saved = errno;
    unlink(tmp->path.c_str());
    if (saved == EEXIST) return NewFile::exists;
    if (saved == EPERM || saved == ENOTSUP || saved == EOPNOTSUPP || saved == EXDEV ||
        saved == EMLINK) {
        return write_exclusive(path, bytes, error);
    }
    errno = saved;
    return fail(path, error);
}

int first_free_number(int last, const std::function<NewFile(int n)>& take) {
    for (int n = 1; n <= last; ++n) {
        switch (take(n)) {
            case NewFile::made:
                return n;
            case NewFile::exists:
                continue;
            case NewFile::failed:
                return 0;
        }
    }
    return 0;
}

std::string first_free_name(const std::string& stem, const std::string& ext, std::string_view bytes,
                            std::string* error) {
    std::string name;
    bool failed = false;
    int n = first_free_number(999, [&](int i) {
        // Number 1 has no suffix: "karte.txt", then "karte-2.txt".
        name = stem + (i == 1 ? "" : "-" + std::to_string(i)) + ext;
        NewFile made = write_new_host_file(name, bytes, error);
        failed = made == NewFile::failed;
        return made;
    });
    if (n > 0) return name;
    // After a real failure *error already holds the reason; only running out of numbers needs its
    // own.
    if (!failed && error) *error = stem + ext + ": kein freier Name";
    return {};
}

}  // namespace pc
