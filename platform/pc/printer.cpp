// The printer: pages go to the system's default printer, to the file named
// by NUPPEL_PRINTER, or, when neither takes them, into the game directory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/devices/cp437.h"
#include "platform/devices/files.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/system.h"

extern char** environ;

namespace pc {
namespace {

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

void finish_printing() {
    Printer& printer = machine().printer;
    if (printer.empty()) return;
    std::string page = printer.take_page();
    if (const char* target = std::getenv("NUPPEL_PRINTER");
        target != nullptr && std::string(target).rfind("file:", 0) == 0) {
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
        std::string where =
            game_directory().empty() ? std::string(name) : game_directory() + "/" + name;
        report_problem("Drucker nicht erreichbar; die Seite liegt in " + where);
    } else {
        report_problem("Drucker nicht erreichbar, und die Seite konnte nicht gespeichert werden");
    }
}

}  // namespace pc

void printer_print(std::string_view line) {
    if (pc::machine().printer.print_line(pc::to_cp437(line))) pc::finish_printing();
}
