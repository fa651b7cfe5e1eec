// Setting a damaged or unwanted file aside under a numbered name, so that
// nothing the player had is ever overwritten by the game.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/devices/files.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"

namespace {

// Far more than a player could ever collect; the search ends somewhere.
constexpr int MAX_KEPT = 100000;

// rename that refuses to replace; false with errno EEXIST when taken.
bool rename_no_replace(const std::string& from, const std::string& to) {
    // The check and the move are one step in the kernel, so a file that appears under the new name
    // at the last moment is still not replaced.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors mean that the call or its flag is not supported here. Any other leaves
    // with errno untouched, because keep_aside reads it to tell a taken name from a real failure.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link cannot replace either.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    // Until this succeeds the file has both names, so its contents can be reached throughout.
    return unlink(from.c_str()) == 0;
}

// A bare name gives ".", so the result can be passed to open as a directory: "a/b.txt" gives "a",
// "b.txt" gives ".".
std::string folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

bool file_present(std::string_view path) {
    pc::drawing::looked_outside();
    auto host = pc::host_path(path);
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link counts as present even when its target is
    // gone.
    return host && lstat(host->c_str(), &st) == 0;
}

std::string keep_aside(std::string_view path, std::string_view stem) {
    pc::drawing::looked_outside();
    auto from = pc::host_path(path);
    auto to_stem = pc::host_path(stem);
    // With one folder for both names the move stays a plain rename, and the single fsync below
    // covers the old name's removal as well as the new name.
    if (!from || !to_stem || folder_of(*from) != folder_of(*to_stem)) return {};
    // The lowest free number wins: with .1 and .2 taken, two tries end in EEXIST and the third
    // returns the stem with ".3".
    for (int n = 1; n <= MAX_KEPT; ++n) {
        std::string suffix = "." + std::to_string(n);
        if (rename_no_replace(*from, *to_stem + suffix)) {
            // The new name lives in the folder's own data, so the folder is synced too. A failure
            // here is ignored, as the move has already been made.
            int dir_fd = open(folder_of(*from).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir_fd >= 0) {
                fsync(dir_fd);
                close(dir_fd);
            }
            return std::string(stem) + suffix;
        }
        // Only a taken number is worth another try; another error ends the search at once.
        if (errno != EEXIST) return {};
    }
    return {};
}

std::vector<int> kept_numbers(std::string_view stem) {
    pc::drawing::looked_outside();
    std::vector<int> numbers;
    auto host = pc::host_path(stem);
    if (!host) return numbers;
    std::size_t slash = host->rfind('/');
    std::string folder = slash == std::string::npos ? "." : host->substr(0, slash);
    std::string prefix = (slash == std::string::npos ? *host : host->substr(slash + 1)) + ".";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return numbers;
    while (const dirent* e = readdir(dir)) {
        std::string_view name = e->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        std::string_view digits = name.substr(prefix.size());
        // keep_aside writes no leading zeros, so "007" is not one of its numbers. Six digits are
        // enough for MAX_KEPT and keep stoi from overflowing; 100001 gets past here and is dropped
        // by the comparison below.
        if (digits.empty() || digits.size() > 6 || digits[0] == '0') continue;
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        int n = std::stoi(std::string(digits));
        if (n <= MAX_KEPT) numbers.push_back(n);
    }
    closedir(dir);
    // readdir promises no order; callers get the numbers ascending, the highest last.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool remove_file(std::string_view path) {
    pc::drawing::looked_outside();
    auto host = pc::host_path(path);
    if (!host) return false;
    // A file that is already gone counts as removed.
    if (unlink(host->c_str()) != 0 && errno != ENOENT) return false;
    int dir_fd = open(folder_of(*host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    return true;
}
