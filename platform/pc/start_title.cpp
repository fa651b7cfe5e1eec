// The title program as a second process: it stands beside the game in the
// build tree, and in the game's own libexec folder once installed.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/link.h"
#include "platform/pc.h"

#ifndef NUPPEL_LIBEXEC_FROM_BIN
#define NUPPEL_LIBEXEC_FROM_BIN "../libexec/nuppel"
#endif

namespace pc {
namespace {

std::string own_directory() {
    std::vector<char> buf(PATH_MAX + 1, '\0');
    ssize_t n = readlink("/proc/self/exe", buf.data(), PATH_MAX);
    if (n <= 0) return {};
    std::string path(buf.data(), static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool start_title_program(const std::string& name) {
    std::string dir = own_directory();
    std::vector<std::string> looked_at;
    std::string exe;
    for (const char* folder : {".", NUPPEL_LIBEXEC_FROM_BIN}) {
        if (dir.empty()) break;
        std::string candidate =
            (std::filesystem::path(dir) / folder / name).lexically_normal().string();
        if (access(candidate.c_str(), X_OK) == 0) {
            exe = candidate;
            break;
        }
        looked_at.push_back(candidate);
    }
    if (exe.empty()) {
        // The screen says what DOS said; the player learns where we looked.
        print_text("Befehl oder Dateiname nicht gefunden", true);
        std::string where = (looked_at.empty() ? name : looked_at[0]) + " fehlt";
        for (std::size_t i = 1; i < looked_at.size(); ++i) where += ", " + looked_at[i] + " ebenso";
        report_problem("Befehl oder Dateiname nicht gefunden: " + where +
                       "; das Spiel geht ohne Vorspann weiter");
        return false;
    }
    std::string error;
    if (run_linked_child(exe, &error)) return true;
    // What the command processor says goes to the screen, as DOS printed it.
    std::string text = "Programm kann nicht starten: " + error;
    print_text(text, true);
    report_problem(text);
    return false;
}

}  // namespace pc
