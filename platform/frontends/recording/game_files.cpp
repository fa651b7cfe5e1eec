#include "platform/frontends/recording/game_files.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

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

bool copy_one(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (!ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        if (error) *error = to.string() + ": " + ec.message();
        return false;
    }
    return true;
}

void stamp_folder(const fs::path& dir, const std::string& prefix, DirectoryStamps& out) {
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

bool copy_start_files(const std::string& from, const std::string& to, std::string* error) {
    for (const std::string& name : start_files()) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(from) / name, ec)) continue;
        if (!copy_one(fs::path(from) / name, fs::path(to) / name, error)) return false;
    }
    return true;
}

bool copy_tree(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (!ec)
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        if (error) *error = from + ": " + ec.message();
        return false;
    }
    return true;
}

DirectoryStamps stamp_game_files(const std::string& dir) {
    DirectoryStamps out;
    stamp_folder(dir, "", out);
    stamp_folder(fs::path(dir) / ROOT_STANDIN, std::string(ROOT_STANDIN) + "/", out);
    return out;
}

std::vector<std::string> written_since(const DirectoryStamps& before, const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& [name, stamp] : stamp_game_files(dir)) {
        auto was = before.find(name);
        if (was == before.end() || !(was->second == stamp)) out.push_back(name);
    }
    return out;
}

bool copy_files(const std::vector<std::string>& names, const std::string& from,
                const std::string& to, std::string* error) {
    for (const std::string& name : names) {
        if (!copy_one(fs::path(from) / name, fs::path(to) / name, error)) return false;
    }
    return true;
}

}  // namespace pc
