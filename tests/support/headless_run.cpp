#include "tests/support/headless_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/devices/cp437.h"
#include "platform/devices/palette.h"

extern char** environ;

namespace testing_support {
namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spill(const fs::path& p, const std::string& bytes) {
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

namespace {

std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace

std::string bin_path(const std::string& program) {
    return std::string(NUPPEL_BIN_DIR) + "/" + program;
}

GameDir::GameDir() {
    std::string tmpl = (fs::temp_directory_path() / "nuppel-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    home_ = made != nullptr ? fs::path(made) : fs::path(tmpl);
}

GameDir::~GameDir() {
    std::error_code ec;
    if (std::getenv("NUPPEL_KEEP_TEST_DIRS") == nullptr) fs::remove_all(home_, ec);
}

WorkingFolder::WorkingFolder() {
    std::error_code ec;
    old_ = fs::current_path(ec);
    if (ec) return;
    fs::current_path(dir_.home(), ec);
    entered_ = !ec;
}

WorkingFolder::~WorkingFolder() {
    std::error_code ec;
    if (entered_) fs::current_path(old_, ec);
}

std::string today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%m-%d-%Y", &tm);
    return buf;
}

Record saved_today() {
    Record r;
    r.saved_date = today();
    r.saved_time = "00:00:00";
    return r;
}

std::string zone_before_midnight(int seconds) {
    constexpr long DAY = 24 * 3600;
    const long utc = static_cast<long>(std::time(nullptr) % DAY);
    // The zone's offset is what the local clock adds to reach UTC; within
    // half a day either way, the local date may be another than here.
    long offset = ((utc - (DAY - seconds)) % DAY + DAY) % DAY;
    if (offset > DAY / 2) offset -= DAY;
    const long a = offset < 0 ? -offset : offset;
    char zone[32];
    std::snprintf(zone, sizeof zone, "TZ=NUP%c%02ld:%02ld:%02ld", offset < 0 ? '-' : '+', a / 3600,
                  a / 60 % 60, a % 60);
    return zone;
}

void GameDir::write(const std::string& name, const std::string& bytes) const {
    spill(home_ / name, bytes);
}

void GameDir::write_root(const std::string& name, const std::string& bytes) const {
    fs::create_directories(root());
    spill(root() / name, bytes);
}

std::string GameDir::read(const std::string& name) const {
    return slurp(home_ / name);
}
std::string GameDir::read_root(const std::string& name) const {
    return slurp(root() / name);
}
bool GameDir::exists(const std::string& name) const {
    return fs::exists(home_ / name);
}

void GameDir::install_record(const std::vector<std::string>& lines) const {
    write("pfad.npl", home_.string() + "\r\n");
    write_root("nuppel.npl", crlf(lines));
}

std::vector<std::string> Record::lines() const {
    auto num = [](double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    return {"\"" + new_pet + "\"",
            num(age_days),
            num(happiness),
            num(satiety),
            num(neglect),
            num(lights_out),
            "\"" + saved_date + "\"",
            num(weight),
            num(sickness),
            num(dirty),
            num(asleep),
            "\"" + saved_time + "\""};
}

pc::IndexedImage Outcome::shot(const std::string& name) const {
    return pc::decode_indexed_png(slurp(shots / (name + ".png")));
}

int start_program(const GameDir& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string s = *e;
        if (s.rfind("NUPPEL_HOME=", 0) != 0 && s.rfind("DISPLAY=", 0) != 0)
            env_strings.push_back(s);
    }
    env_strings.push_back("NUPPEL_HOME=" + dir.home().string());
    for (const std::string& e : env) {
        const bool unset = e.find('=') == std::string::npos;
        std::string name = unset ? e + "=" : e.substr(0, e.find('=') + 1);
        std::erase_if(env_strings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        if (!unset) env_strings.push_back(e);
    }
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings = args;
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    fs::path err = dir.home() / "stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

int wait_program(int pid, int guard_s) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(guard_s);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Outcome run_program(const GameDir& dir, const std::vector<std::string>& args) {
    Outcome out;
    out.shots = dir.home() / "shots";
    fs::create_directories(out.shots);
    int pid = start_program(dir, args);
    if (pid < 0) {
        out.stderr_text = "cannot start " + args[0];
        return out;
    }
    out.exit_status = wait_program(pid);
    out.stderr_text = slurp(dir.home() / "stderr.txt");
    std::istringstream log(slurp(dir.home() / "sound.log"));
    Tone t{};
    while (log >> t.start_s >> t.freq_hz >> t.duration_s) out.tones.push_back(t);
    return out;
}

Outcome run_nuppel(const GameDir& dir, const std::string& script, const std::string& start,
                   const std::vector<std::string>& extra_args, const std::string& program) {
    fs::path script_path = dir.home() / "script.txt";
    spill(script_path, script);
    fs::create_directories(dir.home() / "shots");
    std::vector<std::string> args = {program.empty() ? bin_path("nuppel") : program,
                                     "--headless",
                                     "--start",
                                     start,
                                     "--script",
                                     script_path.string(),
                                     "--shots",
                                     (dir.home() / "shots").string(),
                                     "--sound-log",
                                     (dir.home() / "sound.log").string()};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    return run_program(dir, args);
}

std::string lone_nuppel(const GameDir& dir, const std::string& title_script) {
    fs::path folder = dir.home() / "programme";
    fs::create_directories(folder);
    fs::path copy = folder / "nuppel";
    fs::copy_file(bin_path("nuppel"), copy, fs::copy_options::overwrite_existing);
    // The window goes along with it: it is a module the program loads.
    if (fs::exists(bin_path("nuppel-sdl.so")))
        fs::copy_file(bin_path("nuppel-sdl.so"), folder / "nuppel-sdl.so",
                      fs::copy_options::overwrite_existing);
    if (!title_script.empty()) {
        fs::path title = folder / "vorspann";
        spill(title, title_script);
        fs::permissions(title,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }
    return copy.string();
}

namespace {

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < s.size()) {
        std::size_t nl = s.find("\r\n", at);
        if (nl == std::string::npos) nl = s.size();
        lines.push_back(s.substr(at, nl - at));
        at = nl + 2;
    }
    return lines;
}

}  // namespace

long long save_number_of(const std::string& record_text) {
    auto lines = lines_of(record_text);
    if (lines.size() != 13 || lines[12].empty() || lines[12].size() > 18) return -1;
    for (char c : lines[12]) {
        if (c < '0' || c > '9') return -1;
    }
    return std::stoll(lines[12]);
}

std::vector<std::string> pet_lines(const std::string& record_text) {
    auto lines = lines_of(record_text);
    if (save_number_of(record_text) >= 0) lines.pop_back();
    return lines;
}

std::vector<std::string> record_lines(const GameDir& dir) {
    return pet_lines(dir.read("nuppel.npl"));
}

std::string text_row(const pc::IndexedImage& img, int row) {
    std::string out;
    if (img.width != 320 || img.height != 200 || row < 1 || row > 25) return out;
    const auto& font = pc::font_8x8();
    for (int col = 0; col < 40; ++col) {
        int x0 = col * 8, y0 = (row - 1) * 8;
        int ink = -1;
        bool mixed = false;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                int v = img.pixels[(y0 + y) * 320 + x0 + x];
                if (v == 0) continue;
                if (ink < 0) ink = v;
                if (v != ink) mixed = true;
            }
        }
        if (ink < 0) {
            out += ' ';
            continue;
        }
        int found = -1;
        for (int code = 1; code < 256 && !mixed && found < 0; ++code) {
            if (code == 32) continue;
            bool same = true;
            for (int y = 0; y < 8 && same; ++y) {
                for (int x = 0; x < 8 && same; ++x) {
                    bool lit = (font[code * 8 + y] >> (7 - x)) & 1;
                    bool on = img.pixels[(y0 + y) * 320 + x0 + x] != 0;
                    same = lit == on;
                }
            }
            if (same) found = code;
        }
        if (found < 0) {
            out += '~';
        } else {
            pc::append_utf8(out, pc::cp437_to_unicode(static_cast<std::uint8_t>(found)));
        }
    }
    return out;
}

}  // namespace testing_support
