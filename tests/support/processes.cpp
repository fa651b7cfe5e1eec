#include "tests/support/processes.h"

#include <filesystem>
#include <fstream>

namespace testing_support {

std::vector<int> children_of(int parent) {
    std::vector<int> pids;
    std::error_code ec;
    std::filesystem::path tasks = "/proc/" + std::to_string(parent) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream children(task.path() / "children");
        int pid = 0;
        while (children >> pid) pids.push_back(pid);
    }
    return pids;
}

std::string program_name_of(int pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

int child_named(int parent, const std::string& name) {
    for (int pid : children_of(parent)) {
        if (program_name_of(pid) == name) return pid;
    }
    return 0;
}

bool process_running(int pid) {
    // The state follows the name in parentheses, which may hold blanks.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

}  // namespace testing_support
