#include "platform/devices/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace pc {
namespace {

bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

NewFile fail(const std::string& path, std::string* error) {
    if (error) *error = path + ": " + std::strerror(errno);
    return NewFile::failed;
}

// Writes the bytes to disk and closes fd; on failure the half-written file
// at `written` goes again, and errno says why.
bool write_and_close(int fd, std::string_view bytes, const char* written) {
    bool ok = write_all(fd, bytes) && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(written);
        errno = saved;
    }
    return ok;
}

// For file systems without hard links: the name is taken exclusively and
// written in place. A crash may leave it short, but it never replaces one.
NewFile write_exclusive(const std::string& path, std::string_view bytes, std::string* error) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? NewFile::exists : fail(path, error);
    if (!write_and_close(fd, bytes, path.c_str())) return fail(path, error);
    return NewFile::made;
}

}  // namespace

NewFile write_new_host_file(const std::string& path, std::string_view bytes, std::string* error) {
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string tmpl = dir + "/." + name + ".XXXXXX";
    std::vector<char> tmp(tmpl.begin(), tmpl.end());
    tmp.push_back('\0');
    int fd = mkstemp(tmp.data());
    if (fd < 0) return fail(path, error);
    fchmod(fd, 0644);
    if (!write_and_close(fd, bytes, tmp.data())) return fail(path, error);
    // link() refuses a name that exists, where rename() would replace it.
    if (link(tmp.data(), path.c_str()) == 0) {
        unlink(tmp.data());
        return NewFile::made;
    }
    int saved = errno;
    unlink(tmp.data());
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
        name = stem + (i == 1 ? "" : "-" + std::to_string(i)) + ext;
        NewFile made = write_new_host_file(name, bytes, error);
        failed = made == NewFile::failed;
        return made;
    });
    if (n > 0) return name;
    if (!failed && error) *error = stem + ext + ": no free name";
    return {};
}

}  // namespace pc
