// Waiting, the keyboard and the printer.
#include "platform/pc/system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/devices/cp437.h"
#include "platform/devices/files.h"
#include "platform/machine.h"
#include "platform/pc.h"

extern char** environ;

namespace pc {
namespace {

std::string g_program = "nuppel";
std::string g_page;  // code page 437 bytes of the page being printed

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The system's default printer through CUPS, without a shell.
bool print_with_lp(const std::string& utf8) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
    posix_spawn_file_actions_addclose(&fa, pipefd[1]);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    char arg0[] = "lp";
    char arg1[] = "-s";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "lp", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[0]);
    if (rc != 0) {
        close(pipefd[1]);
        return false;
    }
    bool wrote = write_all(pipefd[1], utf8);
    close(pipefd[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return wrote && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void set_program_name(const std::string& name) { g_program = name; }
const std::string& program_name() { return g_program; }

void finish_printing() {
    if (g_page.empty()) return;
    std::string page;
    page.swap(g_page);
    if (const char* target = std::getenv("NUPPEL_PRINTER"); target != nullptr &&
                                                            std::string(target).rfind("file:", 0) == 0) {
        // Raw bytes, as the printer port would see them.
        std::string path = std::string(target).substr(5);
        std::FILE* f = std::fopen(path.c_str(), "ab");
        bool ok = f != nullptr && std::fwrite(page.data(), 1, page.size(), f) == page.size();
        if (f != nullptr && std::fclose(f) != 0) ok = false;
        if (ok) return;
        report_problem("Drucker-Datei " + path + " nicht beschreibbar");
    } else if (print_with_lp(cp437_to_utf8(page, true))) {
        return;
    }
    // Nothing is lost: the page stays as a file in the game directory.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char name[64];
    std::strftime(name, sizeof name, "ausdruck-%Y%m%d-%H%M%S.txt", &tm);
    if (write_host_file_atomic(name, cp437_to_utf8(page, true))) {
        std::string where = game_directory().empty() ? std::string(name) : game_directory() + "/" + name;
        report_problem("Drucker nicht erreichbar; die Seite liegt in " + where);
    } else {
        report_problem("Drucker nicht erreichbar, und die Seite konnte nicht gespeichert werden");
    }
}

}  // namespace pc

void busy_wait(double rounds) {
    if (!(rounds >= 1.0)) return;
    double whole = std::floor(rounds);
    if (whole > 1e12) whole = 1e12;  // the counter of a single stalls long before this
    pc::machine().charge_ns(static_cast<std::int64_t>(whole) * pc::BUSY_ROUND_NS);
}

void wait_retrace() { pc::machine().wait_retrace(); }

void wait_seconds(double n) {
    pc::Machine& m = pc::machine();
    std::int64_t end_ns = m.now_ns() + static_cast<std::int64_t>(std::max(0.0, n) * 1e9);
    while (m.keyboard.empty() && (n <= 0 || m.now_ns() < end_ns)) {
        std::int64_t next = m.frame_start_ns(m.frame_index_at(m.now_ns()) + 1);
        if (n > 0 && next > end_ns) next = end_ns;
        m.charge_ns(std::max<std::int64_t>(next - m.now_ns(), 1000));
    }
}

std::string read_key() {
    pc::Machine& m = pc::machine();
    m.charge_ns(pc::READ_KEY_NS);
    pc::KeyPress k;
    if (!m.keyboard.pop(k)) return {};
    return pc::key_text(k);
}

void printer_print(std::string_view line) {
    std::string bytes = pc::to_cp437(line);
    pc::g_page += bytes;
    pc::g_page += "\r\n";
    if (bytes.find('\f') != std::string::npos) pc::finish_printing();
}

std::string root_path() { return "C:\\"; }

void report_problem(std::string_view text) {
    std::string line = pc::program_name() + ": " + std::string(text) + "\n";
    (void)!write(2, line.data(), line.size());
}
