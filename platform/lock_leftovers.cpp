// What interrupted saves of an earlier run left behind, taken away by the
// run that holds the game directory.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "platform/devices/files.h"
#include "platform/devices/temporary_file.h"
#include "platform/lock.h"

namespace pc {
namespace {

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

void remove_leftover_temporaries() {
    remove_leftovers_in(".");
    remove_leftovers_in(ROOT_STANDIN);
}

}  // namespace pc
