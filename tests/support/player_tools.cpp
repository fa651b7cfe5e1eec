/*
 * Runs the outside tools that a player's test leans on and collects what they print. Commands are
 * spawned with an edited environment, read through a pipe under a time guard and then reaped. On
 * top of that stand a tmux session and a virtual X display, each owning a server that its
 * destructor ends, and each left unstarted when its tool is not installed. A screen grab runs xwd
 * against such a display and decodes the dump into plain RGB pixels.
 */
#include "tests/support/player_tools.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace testing_support {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A change "NAME=value" replaces the variable and "-NAME" removes it. The match includes the
// equals sign, so "-TMUX" drops TMUX=... but leaves TMUX_PANE=... alone. Changes apply in order,
// so a later one wins.
std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const std::string& c : changes) {
        std::string name = c[0] == '-' ? c.substr(1) + "=" : c.substr(0, c.find('=') + 1);
        std::erase_if(env, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        if (c[0] != '-') env.push_back(c);
    }
    return env;
}

// The result borrows the strings' own buffers and ends in the null that spawn expects: the vector
// must outlive it and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// An exit code of 3 stays 3; an end by SIGKILL, signal 9, becomes 137.
int status_of(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// A guard against a tool that hangs, not a measure of speed.
constexpr auto TOOL_GUARD = std::chrono::seconds(60);

}  // namespace

// Tries the PATH folders in order and skips empty entries: "/a::/b" looks in /a, then in /b.
// Returns "" once the last entry, the one with no colon after it, has failed.
std::string find_tool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string::npos) return "";
        start = colon + 1;
    }
}

ToolRun run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 bool with_stderr) {
    ToolRun run;
    int out[2];
    if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return run;
    std::vector<std::string> env_strings = environment_with(env);
    std::vector<std::string> argv_strings = argv;
    auto envp = pointers(env_strings);
    auto args = pointers(argv_strings);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    if (with_stderr) {
        posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    // The search for the tool uses this process's own PATH; a PATH given in `env` reaches the tool
    // but does not help to find it.
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The tool must hold the last write end, or the loop below would not see the end of its
    // output.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        // The reason takes the place of the output, so a caller that prints `out` shows why
        // nothing ran.
        run.out = "cannot start " + argv[0];
        return run;
    }
    auto deadline = Clock::now() + TOOL_GUARD;
    char buf[65536];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // The time left is worked out anew on each round, so the guard covers the whole run and a
        // tool that keeps trickling output cannot stretch it.
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        run.out.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int raw = 0;
    // Also needed after the kill above, to reap the process; such a run then reports 137.
    waitpid(pid, &raw, 0);
    run.status = status_of(raw);
    return run;
}

// ------------------------------------------------------------------ tmux

TmuxSession::TmuxSession(const fs::path& dir, int cols, int rows, const std::string& command,
                         const std::vector<std::string>& env) {
    if (find_tool("tmux").empty()) return;
    // The socket in a folder of its own, apart from the game's files.
    std::string folder = (fs::temp_directory_path() / "nuppel-tmux-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return;
    // Both are set before tmux starts, so the destructor removes the folder even when the session
    // fails. An empty socket_ tells it that there is nothing to clear away.
    socket_folder_ = folder;
    socket_ = (fs::path(folder) / "socket").string();
    status_file_ = (dir / "exit-status.txt").string();
    config_ = (dir / "tmux.conf").string();
    {
        // The inner block closes the file before tmux reads it. With remain-on-exit the pane stays
        // after its command has ended, so screen() can still read the last picture.
        std::ofstream conf(config_);
        conf << "set -g status off\n"
                "set -g remain-on-exit on\n"
                "set -g default-terminal tmux-256color\n";
    }
    std::vector<std::string> args = {
        "tmux", "-S", socket_, "-f", config_, "new-session", "-d", "-x", std::to_string(cols), "-y",
        std::to_string(rows),
        // tmux may lose a status that comes at once; the shell keeps it.
        command + "; echo $? >'" + status_file_ + "'"};
    // The caller's entries come after the removals and so can undo them: "DISPLAY=:5" in `env`
    // gives the program a display again.
    std::vector<std::string> changes = {"-TMUX", "-DISPLAY", "-WAYLAND_DISPLAY", "-COLORTERM"};
    changes.insert(changes.end(), env.begin(), env.end());
    started_ = run_tool(args, changes).status == 0;
    // Asked while the server is known to answer, because the destructor needs the number when the
    // socket no longer works.
    if (started_)
        server_pid_ = std::atoi(run_tool(tmux({"display-message", "-p", "#{pid}"})).out.c_str());
}

TmuxSession::~TmuxSession() {
    if (socket_.empty()) return;
    // A server that can no longer be reached must not play on unseen.
    if (run_tool(tmux({"kill-server"})).status != 0 && server_pid_ > 0) kill(server_pid_, SIGTERM);
    std::error_code ec;
    // Takes away the socket's folder alone; the configuration and the status file stay in the
    // directory the caller gave.
    fs::remove_all(socket_folder_, ec);
}

std::vector<std::string> TmuxSession::tmux(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"tmux", "-S", socket_};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// With `escapes` the text also carries the terminal's colour and attribute sequences; without it,
// bare characters.
std::string TmuxSession::screen(bool escapes) const {
    if (!started_) return "";
    std::vector<std::string> args = {"capture-pane", "-p"};
    if (escapes) args.push_back("-e");
    return run_tool(tmux(args)).out;
}

std::string TmuxSession::wait_for(const std::function<bool(const std::string&)>& wanted,
                                  int guard_s) const {
    auto deadline = Clock::now() + std::chrono::seconds(guard_s);
    std::string s;
    do {
        s = screen();
        if (wanted(s)) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (Clock::now() < deadline);
    // On a timeout the last screen comes back, so a caller has to test it again to tell success
    // from failure, and can print it.
    return s;
}

bool TmuxSession::send_keys(const std::vector<std::string>& keys) const {
    if (!started_) return false;
    std::vector<std::string> args = {"send-keys"};
    args.insert(args.end(), keys.begin(), keys.end());
    return run_tool(tmux(args)).status == 0;
}

std::optional<int> TmuxSession::exit_status() const {
    if (!started_) return std::nullopt;
    std::ifstream in(status_file_);
    int status = -1;
    // The shell creates the file before echo fills it, so an empty file still counts as running,
    // just like a missing one.
    if (!(in >> status)) return std::nullopt;
    return status;
}

// ------------------------------------------------------------------ X

VirtualDisplay::VirtualDisplay(int w, int h) {
    // A server that named its number may still be gone before it takes a
    // client (seen under load): it counts once it answers with its own
    // screen, else a new one is started.
    for (int attempt = 0; attempt < 3 && name_.empty(); ++attempt) {
        // False means that Xvfb is missing or could not be spawned, which another attempt would
        // not change.
        if (!start(w, h)) return;
        ToolRun root = run_tool({"xwininfo", "-root"}, {env()}, false);
        // The newline belongs to the match: without it, width 103 would also be found in "Width:
        // 1033".
        const std::string size = "Width: " + std::to_string(w) + "\n";
        if (root.status == 0 && root.out.find(size) != std::string::npos) return;
        // Clears name_ too, which is what sends the loop round again; after a third failure the
        // name stays empty.
        stop();
    }
}

bool VirtualDisplay::start(int w, int h) {
    std::string xvfb = find_tool("Xvfb");
    if (xvfb.empty()) return false;
    int ready[2];
    // Not close-on-exec, unlike the pipe in run_tool: if ready[1] is already 3, duplicating it
    // onto itself makes no new descriptor that would shed the flag.
    if (pipe(ready) != 0) return false;
    // Xvfb picks a free display number and writes it to fd 3 once it
    // takes connections. An X server resets itself whenever its last client
    // leaves, and a client that comes during the reset is turned away: the
    // readiness check and a test's xdotool come and go before the game
    // connects, and SDL then said "x11 not available" now and then under
    // load. Hence no reset.
    std::vector<std::string> argv_strings = {
        xvfb,        "-displayfd", "3",
        "-screen",   "0",          std::to_string(w) + "x" + std::to_string(h) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    auto args = pointers(argv_strings);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, ready[1], 3);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // If Xvfb dies before it names a display, the read below then returns 0 and ends the wait.
    close(ready[1]);
    if (rc != 0) {
        close(ready[0]);
        return false;
    }
    // Kept before the wait, so stop() can end a server that never named its display.
    pid_ = pid;
    std::string number;
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{ready[0], POLLIN, 0};
        // Waking each second lets the loop look at its deadline while the server is silent.
        if (poll(&p, 1, 1000) <= 0) continue;
        char c[16];
        ssize_t n = read(ready[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, static_cast<std::size_t>(n));
    }
    close(ready[0]);
    // The newline marks a complete number, which may arrive in pieces: "12\n" gives ":12". Without
    // one the name stays empty, though start() still returns true.
    if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

// May be called twice, by the constructor's retry and by the destructor: pid_ is -1 after the
// first call, so no other process is signalled or waited for.
void VirtualDisplay::stop() {
    name_.clear();
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    pid_ = -1;
}

VirtualDisplay::~VirtualDisplay() {
    stop();
}

namespace {

// The cast to unsigned char matters: a byte of 0x80 or more could otherwise be sign-extended and
// overwrite the bytes before it. The caller makes sure that four bytes stand at `at`.
std::uint32_t big_endian(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The count of zero bits below the mask: 0x00ff00 gives 8. A zero mask gives 0 instead of looping
// forever.
int shift_of(std::uint32_t mask) {
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++s;
    return s;
}

}  // namespace

// The dump is a header, a colour table and then the rows of pixels. Whatever does not fit the
// checks comes back as an empty shot. The length test covers each header field read here, the last
// of which ends at byte 80.
ScreenShot decode_xwd(const std::string& b) {
    ScreenShot shot;
    if (b.size() < 100) return shot;
    std::uint32_t header_size = big_endian(b, 0), format = big_endian(b, 8);
    std::uint32_t w = big_endian(b, 16), h = big_endian(b, 20), byte_order = big_endian(b, 28);
    std::uint32_t bits = big_endian(b, 44), line = big_endian(b, 48);
    std::uint32_t red = big_endian(b, 56), green = big_endian(b, 60), blue = big_endian(b, 64);
    std::uint32_t colours = big_endian(b, 76);
    const std::size_t bytes_per_pixel = bits / 8;
    if (format != 2 || (bits != 24 && bits != 32) || w == 0 || h == 0 || w > 16384 || h > 16384)
        return shot;
    // The pixels begin after the header, whose length the dump itself states, and after twelve
    // bytes for each colour entry.
    std::size_t start = header_size + static_cast<std::size_t>(colours) * 12;
    if (start + static_cast<std::size_t>(line) * h > b.size()) return shot;
    shot.width = static_cast<int>(w);
    shot.height = static_cast<int>(h);
    shot.rgb.resize(static_cast<std::size_t>(w) * h);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            // `line` is the stored length of a row, which may include padding, so it is not
            // derived from the width. With 4132 bytes a row and 4 a pixel, x=2, y=1 lies 4140
            // bytes after the start.
            std::size_t at = start + static_cast<std::size_t>(y) * line + x * bytes_per_pixel;
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < bytes_per_pixel; ++i) {
                std::uint32_t byte = static_cast<unsigned char>(b[at + i]);
                // With byte_order 0 the lowest byte comes first: 33 22 11 00 reads as 0x00112233.
                // Otherwise the highest does, and 00 11 22 33 gives the same value.
                v |= byte_order == 0 ? byte << (8 * i) : byte << (8 * (bytes_per_pixel - 1 - i));
            }
            // The masks say where each colour sits, so the result is 0xRRGGBB whatever order the
            // server uses, given channels of eight bits. Mask 0xff0000 takes 0x11 out of 0x112233.
            std::uint32_t r = (v & red) >> shift_of(red), g = (v & green) >> shift_of(green),
                          bl = (v & blue) >> shift_of(blue);
            shot.rgb[static_cast<std::size_t>(y) * w + x] = r << 16 | g << 8 | bl;
        }
    }
    return shot;
}

ScreenShot grab_screen(const VirtualDisplay& display) {
    // Standard error is kept out, since a message mixed into the binary dump would shift its
    // bytes.
    ToolRun r = run_tool({"xwd", "-root", "-silent"}, {display.env()}, false);
    if (r.status != 0) return {};
    return decode_xwd(r.out);
}

}  // namespace testing_support
