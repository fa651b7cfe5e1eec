#include "platform/devices/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace pc {
namespace {

constexpr std::string_view MKSTEMP_LETTERS = "XXXXXX";

bool is_mkstemp_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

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

}  // namespace

std::string folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::optional<Temporary> open_temporary_beside(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder_of(path) + "/." + name + "." + std::string(MKSTEMP_LETTERS);
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) return std::nullopt;
    fchmod(fd, 0644);
    return Temporary{fd, buf.data()};
}

bool write_sync_close(int fd, std::string_view bytes, const std::string& written) {
    bool ok = write_all(fd, bytes) && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(written.c_str());
        errno = saved;
    }
    return ok;
}

bool sync_folder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = fsync(fd) == 0;
    int saved = errno;
    close(fd);
    errno = saved;
    return synced;
}

std::optional<std::string_view> temporary_stands_for(std::string_view name) {
    const std::size_t tail = 1 + MKSTEMP_LETTERS.size();  // the dot and the letters
    if (name.size() < 1 + 1 + tail || name[0] != '.') return std::nullopt;
    std::size_t dot = name.size() - tail;
    if (name[dot] != '.') return std::nullopt;
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
        if (!is_mkstemp_letter(name[i])) return std::nullopt;
    }
    return name.substr(1, dot - 1);
}

}  // namespace pc
