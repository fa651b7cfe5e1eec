// A gravestone through a real CUPS scheduler into a PDF printer: the page
// must come out as a PDF whose text holds the stone's words and dates. Set
// up by .ci/pdf-printer; without a scheduler the test is skipped, unless
// NUPPEL_REQUIRE_CUPS=1 says the machine was set up for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "tests/memorial/memorial_runs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace memorial_testing;

// Runs a program with LC_ALL=C and returns what it wrote on standard
// output; status -1 when it could not be started.
std::string output_of(const std::vector<std::string>& args, int* status = nullptr) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string(*e).rfind("LC_ALL=", 0) != 0) env_strings.push_back(*e);
    }
    env_strings.push_back("LC_ALL=C");
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    std::string text;
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, std::size_t(n));
        int st = 0;
        waitpid(pid, &st, 0);
        if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    } else if (status) {
        *status = -1;
    }
    close(out[0]);
    return text;
}

// The queues whose device is cups-pdf, from "device for NAME: cups-pdf:/".
std::vector<std::string> pdf_queues() {
    std::vector<std::string> queues;
    std::istringstream in(output_of({"lpstat", "-v"}));
    for (std::string line; std::getline(in, line);) {
        const std::string head = "device for ";
        std::size_t colon = line.find(": cups-pdf:");
        if (line.rfind(head, 0) == 0 && colon != std::string::npos) {
            queues.push_back(line.substr(head.size(), colon - head.size()));
        }
    }
    return queues;
}

std::string default_queue() {
    std::string d = output_of({"lpstat", "-d"});
    const std::string head = "system default destination: ";
    if (d.rfind(head, 0) != 0) return {};
    d = d.substr(head.size());
    return d.substr(0, d.find('\n'));
}

// Where cups-pdf puts a job of this user: its Out setting, ${HOME} and
// ${USER} as the password file has them.
fs::path pdf_folder() {
    passwd* pw = getpwuid(getuid());
    std::string home = pw != nullptr ? pw->pw_dir : "";
    std::string user = pw != nullptr ? pw->pw_name : "";
    std::string out = "/var/spool/cups-pdf/${USER}";
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    for (std::string line; std::getline(conf, line);) {
        if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    }
    for (auto [key, value] :
         {std::pair<std::string, std::string>{"${HOME}", home}, {"${USER}", user}}) {
        for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key)) {
            out.replace(at, key.size(), value);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::set<std::string> pdfs_in(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().extension() == ".pdf") names.insert(e.path().string());
    }
    return names;
}

bool cups_required() {
    const char* r = std::getenv("NUPPEL_REQUIRE_CUPS");
    return r != nullptr && std::string(r) == "1";
}

#define SKIP_OR_FAIL(why)                     \
    do {                                      \
        if (cups_required()) FAIL() << (why); \
        GTEST_SKIP() << (why);                \
    } while (0)

TEST(RealPrinter, AGravestoneComesOutOfCupsAsAPdfWithItsWordsAndDates) {
    int status = 0;
    std::string running = output_of({"lpstat", "-r"}, &status);
    if (status != 0 || running.find("scheduler is running") == std::string::npos) {
        SKIP_OR_FAIL("no CUPS scheduler reachable (lpstat -r); .ci/pdf-printer sets one up");
    }
    std::vector<std::string> queues = pdf_queues();
    if (queues.empty()) SKIP_OR_FAIL("no cups-pdf queue (lpstat -v); .ci/pdf-printer makes one");
    output_of({"pdftotext", "-v"}, &status);
    if (status < 0) SKIP_OR_FAIL("no pdftotext (poppler-utils) to read the PDF with");

    // The default printer when it is a PDF printer; else a PDF queue by
    // name, so no test ever ends up on paper.
    std::string def = default_queue();
    bool to_default = std::find(queues.begin(), queues.end(), def) != queues.end();
    std::string printer = to_default ? "" : queues.front();
    if (cups_required()) {
        EXPECT_TRUE(to_default) << "CI makes a cups-pdf queue the default";
    }

    fs::path folder = pdf_folder();
    std::set<std::string> before = pdfs_in(folder);
    testing_support::GameDir dir;
    install_dead_pet(dir);
    testing_support::Outcome o = run_last_start(dir, {"NUPPEL_PRINTER=" + printer});
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    ASSERT_EQ(o.stderr_text.find("Nicht gedruckt"), std::string::npos) << o.stderr_text;

    // The scheduler works on its own time; this is a guard, not a measure.
    std::string found;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (found.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& pdf : pdfs_in(folder)) {
            if (before.count(pdf) != 0) continue;
            std::string text = output_of({"pdftotext", "-layout", pdf, "-"});
            if (text.find("RUHE IN FRIEDEN!") != std::string::npos &&
                text.find(std::string("Geschlüpft am...: ") + BIRTH) != std::string::npos &&
                text.find(std::string("Gestorben am....: ") + DEATH) != std::string::npos) {
                found = pdf;
            }
        }
        if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_FALSE(found.empty()) << "no new PDF in " << folder << " with the stone's words ("
                                << (printer.empty() ? "default printer " + def : printer) << ")";
    if (!found.empty() && std::getenv("NUPPEL_KEEP_TEST_DIRS") == nullptr) fs::remove(found);
}

}  // namespace
