// The program's name in its reports, the reports themselves and the drive root.
#include "platform/pc/system.h"

#include <unistd.h>

#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/report.h"

namespace pc {
namespace {

std::string g_program = "nuppel";
// Stays null until set_desktop_report is called, so report_problem tests it before calling.
DesktopReport g_desktop = nullptr;

}  // namespace

void set_program_name(const std::string& name) {
    g_program = name;
}
const std::string& program_name() {
    return g_program;
}

void write_report_line(std::string_view text) {
    // Joined first so that name, text and newline leave in one write.
    std::string line = program_name() + ": " + std::string(text) + "\n";
    (void)!write(2, line.data(), line.size());
}

void set_desktop_report(DesktopReport show) {
    g_desktop = show;
}

}  // namespace pc

std::string root_path() {
    return "C:\\";
}

void report_problem(std::string_view game_text) {
    const std::string text = pc::as_player_reads(game_text);
    pc::Frontend* f = pc::machine().frontend();
    // A frontend whose notice returns true has taken the report, and stderr stays silent.
    if (f != nullptr && f->notice(text)) return;
    pc::write_report_line(text);
    // A frontend that declined the notice leaves the report on stderr alone; the desktop is tried
    // only without any frontend.
    if (f == nullptr && pc::g_desktop != nullptr) pc::g_desktop(text);
}
