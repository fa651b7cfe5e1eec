// The command processor. The game issues exactly three kinds of command
// line; they are carried out here without a shell, so nothing read from a
// file can ever become a command.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/devices/files.h"
#include "platform/link.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"

namespace {

// 16 * 1,048,576 = 16,777,216 bytes, the limit handed to read_host_file, since copy_file holds the
// whole source in memory before it writes.
constexpr std::size_t MAX_COPY_BYTES = 16 << 20;

// Changes ASCII letters only, so the bytes of UTF-8 names stay as they are. run_command matches on
// this copy but cuts file names from the original line, which keeps their case.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string trim(std::string_view s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

// What the command processor says goes to the screen, as DOS printed it.
void say(const std::string& text) {
    print_text(text, true);
    report_problem(text);
}

bool cd_to_file(const std::string& target) {
    auto host = pc::host_path(target);
    std::vector<char> cwd(PATH_MAX + 1, '\0');
    if (!host || getcwd(cwd.data(), PATH_MAX) == nullptr) {
        say("Zugriff verweigert: " + target);
        return false;
    }
    std::string error;
    // The line written is the host's own working directory, as getcwd gives it, ended by CR LF.
    if (pc::write_host_file_atomic(*host, std::string(cwd.data()) + "\r\n", &error)) return true;
    say(error);
    return false;
}

// Judges by the last character alone, without asking the disk: "C:\" and "DIR/" count, "DIR" does
// not. The empty check comes first because back() needs a character.
bool is_directory_name(const std::string& dos) {
    if (dos.empty()) return false;
    char last = dos.back();
    return last == '\\' || last == '/' || last == ':';
}

bool copy_file(const std::string& from, const std::string& to) {
    auto src = pc::host_path(from);
    auto dst = pc::host_path(to);
    if (!src || !dst) {
        say("Ungültiger Dateiname");
        return false;
    }
    std::string target = *dst;
    // The added "/." resolves only for a directory, so a folder named without a trailing separator
    // is found too. The copy then keeps the last part of the source's host path as its name.
    if (is_directory_name(to) || access((target + "/.").c_str(), F_OK) == 0) {
        std::size_t slash = src->rfind('/');
        target += "/" + (slash == std::string::npos ? *src : src->substr(slash + 1));
    }
    char a[PATH_MAX], b[PATH_MAX];
    // realpath follows links, so two names for one file compare equal. It fails for a target that
    // does not exist yet, and the copy then goes ahead.
    if (realpath(src->c_str(), a) != nullptr && realpath(target.c_str(), b) != nullptr &&
        std::strcmp(a, b) == 0) {
        say("Datei kann nicht auf sich selbst kopiert werden");
        return false;
    }
    auto bytes = pc::read_host_file(*src, MAX_COPY_BYTES);
    if (!bytes) {
        say("Datei nicht gefunden - " + from);
        return false;
    }
    std::string error;
    if (pc::write_host_file_atomic(target, *bytes, &error)) return true;
    say(error);
    return false;
}

}  // namespace

bool run_command(std::string_view command_line) {
    pc::drawing::looked_outside();
    std::string line = trim(command_line);
    std::string low = lower(line);
    // No blank is needed after "cd": both "cd>FILE" and "cd >FILE" leave ">FILE" after trimming,
    // then "FILE".
    if (low.rfind("cd", 0) == 0) {
        std::string rest = trim(std::string_view(line).substr(2));
        if (!rest.empty() && rest[0] == '>') {
            std::string target = trim(std::string_view(rest).substr(1));
            if (!target.empty() && target.find_first_of(" \t<>|") == std::string::npos) {
                return cd_to_file(target);
            }
        }
    } else if (low.rfind("copy ", 0) == 0) {
        std::string rest = trim(std::string_view(line).substr(5));
        std::size_t space = rest.find_first_of(" \t");
        if (space != std::string::npos) {
            std::string from = rest.substr(0, space);
            std::string to = trim(std::string_view(rest).substr(space));
            // "copy A B C" gives the target "B C"; its blank sends the line to the refusal at the
            // end.
            if (!to.empty() && to.find_first_of(" \t<>|") == std::string::npos) {
                return copy_file(from, to);
            }
        }
    } else if (low == "vorspann.exe" || low == "vorspann") {
        return pc::start_title_program("vorspann");
    }
    // Malformed cd and copy lines fall through to here as well as unknown commands.
    report_problem("Befehl abgelehnt: " + line);
    return false;
}
