// Where a run plays: a script only ever in a game directory named for it,
// never in the player's own, and --home DIR as the game directory in every
// frontend.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"

namespace fs = std::filesystem;
using testing_support::GameDir;
using testing_support::slurp;

// The whole environment of the test process. run_in_terminal copies and edits it, because execve
// gives the child exactly the list it is handed and adds nothing.
extern char** environ;

namespace {

// Every run of this file has a decoy home: HOME and XDG_DATA_HOME point into
// it, so a run that fell back on the player's directory would leave its
// files there.
struct Places {
    // Only the decoy is created here. named and chosen stay missing, so if one of them exists
    // after a run, the program made it. chosen lies two levels down, so a run told to play there
    // has to create the parent "spiel" as well.
    explicit Places(const GameDir& dir)
        : decoy(dir.home() / "decoy"),
          named(dir.home() / "named"),
          chosen(dir.home() / "spiel" / "tief"),
          script(dir.home() / "script.txt") {
        fs::create_directories(decoy);
        // Waits are in seconds of machine time, so the script covers 50 of them, with one ESC
        // after the first 20.
        dir.write("script.txt", "wait 20\nkey ESC\nwait 30\n");
        // A plain file standing where a directory is wanted, for the case that passes it to
        // --home.
        dir.write("a-file", "not a directory\n");
    }
    // A bare "NUPPEL_HOME" without an equals sign asks for the variable to be removed, which is
    // not the same as setting it to nothing. The entry has to stay last, since the EMPTY case
    // overwrites env.back().
    std::vector<std::string> env(bool nuppel_home_named) const {
        return {"HOME=" + decoy.string(), "XDG_DATA_HOME=" + (decoy / "xdg").string(),
                nuppel_home_named ? "NUPPEL_HOME=" + named.string() : "NUPPEL_HOME"};
    }
    // No game directory and no game file in the player's own places (a sound
    // server may keep its own things there).
    bool decoy_untouched() const {
        // The error_code forms keep a failed directory read from throwing out of the check; the
        // iterator then becomes the end iterator and the walk stops.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(decoy, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Files and directories both count, at any depth. A "nuppel" directory is caught by
            // its name, a file such as pfad.npl by its extension.
            if (name.find("nuppel") != std::string::npos || it->path().extension() == ".npl")
                return false;
        }
        return true;
    }
    fs::path decoy, named, chosen, script;
};

// Where a run's game directory ended up: pfad.npl names it.
enum class PlayedIn { NOWHERE, CHOSEN, NAMED };

// Text for failure messages only. More than one part can appear, for instance when a run made both
// directories.
std::string where(const Places& p) {
    std::string s;
    if (fs::exists(p.chosen)) s += "[--home dir exists] ";
    if (fs::exists(p.named)) s += "[NUPPEL_HOME dir exists] ";
    if (!p.decoy_untouched()) s += "[decoy home touched] ";
    return s;
}

struct CommandCase {
    const char* name;
    std::vector<std::string> args;  // {chosen}, {script}, {file}, {recording} stand for the places
    // UNSET removes the variable from the child, EMPTY passes it with no value, and NAMED points
    // it at Places::named.
    enum { UNSET, EMPTY, NAMED } nuppel_home;
    int status;
    PlayedIn played;
    const char* says;  // a part of the one line on stderr, or "" for no line
};

class CommandLineHome : public ::testing::TestWithParam<CommandCase> {};

// Fills the places into the arguments, runs the program as a child process to its end, and then
// judges it from outside: by exit status, by stderr, and by which of the candidate directories now
// exist.
TEST_P(CommandLineHome, PlaysOnlyWhereItIsTold) {
    const CommandCase& c = GetParam();
    GameDir dir;
    Places p(dir);
    std::vector<std::string> argv;
    for (const std::string& a : c.args) {
        std::string s = a;
        // Replaces the first occurrence of the key, which may be part of a longer argument:
        // "--home={chosen}" becomes "--home=" followed by the path. An argument without the key
        // stays as it is.
        auto put = [&](const std::string& key, const std::string& value) {
            if (auto at = s.find(key); at != std::string::npos) s.replace(at, key.size(), value);
        };
        put("{chosen}", p.chosen.string());
        put("{script}", p.script.string());
        put("{file}", (dir.home() / "a-file").string());
        put("{recording}", std::string(NUPPEL_SOURCE_DIR) + "/tests/recordings/erster-start");
        argv.push_back(s);
    }
    std::vector<std::string> env = p.env(c.nuppel_home == CommandCase::NAMED);
    // Relies on env() putting NUPPEL_HOME last. With the equals sign the variable exists in the
    // child but is empty.
    if (c.nuppel_home == CommandCase::EMPTY) env.back() = "NUPPEL_HOME=";
    int pid = testing_support::start_program(dir, argv, env);
    ASSERT_GT(pid, 0);
    int status = testing_support::wait_program(pid);
    // Read after the wait, when the child has ended and can write no more.
    std::string err = dir.read("stderr.txt");

    EXPECT_EQ(status, c.status) << err;
    // The message need only contain the given text, but exactly one newline is allowed, so a
    // second line of output fails the case.
    if (*c.says != '\0') {
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    }
    EXPECT_TRUE(p.decoy_untouched()) << "the player's own directory: " << where(p);
    // Each outcome also rules out the directory that was not meant. A replay counts as NOWHERE,
    // since it plays in a copy and must make neither of the two.
    switch (c.played) {
        case PlayedIn::NOWHERE:
            EXPECT_FALSE(fs::exists(p.chosen)) << where(p);
            EXPECT_FALSE(fs::exists(p.named)) << where(p);
            break;
        case PlayedIn::CHOSEN:
            EXPECT_FALSE(fs::exists(p.named)) << where(p);
            // pfad.npl holds the directory's own path and a DOS line end, compared byte for byte.
            // A run that played elsewhere, or wrote the path in another form, fails here.
            EXPECT_EQ(slurp(p.chosen / "pfad.npl"), p.chosen.string() + "\r\n");
            EXPECT_TRUE(fs::exists(p.chosen / "laufwerk-c" / "nuppel.npl")) << where(p);
            break;
        case PlayedIn::NAMED:
            EXPECT_FALSE(fs::exists(p.chosen)) << where(p);
            EXPECT_TRUE(fs::exists(p.named / "laufwerk-c" / "nuppel.npl")) << where(p);
            break;
    }
}

// Both paths are worked out during static initialisation, before main, so bin_path must not need
// anything that main sets up.
const std::string NUPPEL = testing_support::bin_path("nuppel");
const std::string VORSPANN = testing_support::bin_path("vorspann");
// Shared by the five refusing cases. It is looked for inside the line on stderr, so more text may
// stand around it.
const char* REFUSAL = "--headless spielt nur in einem eigenen Spielverzeichnis";

// The statuses fall into three groups: 2 for a command line that is refused, 1 for a home that
// cannot be used, 0 for a finished run or the help. Three rows set NUPPEL_HOME and still expect
// NOWHERE, which shows that a bad use of --home does not fall back on the variable. The --home
// rows put the option both before and after --script, so its position must not matter.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineHome,
    ::testing::Values(
        CommandCase{"headless_without_any_home_refuses",
                    {NUPPEL, "--headless", "--script", "{script}"},
                    CommandCase::UNSET,
                    2,
                    PlayedIn::NOWHERE,
                    REFUSAL},
        CommandCase{"frontend_headless_without_any_home_refuses",
                    {NUPPEL, "--frontend", "headless", "--script", "{script}"},
                    CommandCase::UNSET,
                    2,
                    PlayedIn::NOWHERE,
                    REFUSAL},
        CommandCase{"headless_with_an_empty_nuppel_home_refuses",
                    {NUPPEL, "--headless", "--script", "{script}"},
                    CommandCase::EMPTY,
                    2,
                    PlayedIn::NOWHERE,
                    REFUSAL},
        CommandCase{"headless_without_a_script_and_any_home_refuses",
                    {NUPPEL, "--headless"},
                    CommandCase::UNSET,
                    2,
                    PlayedIn::NOWHERE,
                    REFUSAL},
        CommandCase{"vorspann_headless_without_any_home_refuses",
                    {VORSPANN, "--headless", "--script", "{script}"},
                    CommandCase::UNSET,
                    2,
                    PlayedIn::NOWHERE,
                    REFUSAL},
        CommandCase{"help_beside_headless_is_no_run",
                    {NUPPEL, "--headless", "--help"},
                    CommandCase::UNSET,
                    0,
                    PlayedIn::NOWHERE,
                    ""},
        CommandCase{"home_option_plays_in_a_new_directory",
                    {NUPPEL, "--headless", "--home", "{chosen}", "--script", "{script}"},
                    CommandCase::UNSET,
                    0,
                    PlayedIn::CHOSEN,
                    ""},
        CommandCase{"home_option_with_equals_sign",
                    {NUPPEL, "--headless", "--home={chosen}", "--script", "{script}"},
                    CommandCase::UNSET,
                    0,
                    PlayedIn::CHOSEN,
                    ""},
        CommandCase{"home_option_wins_over_nuppel_home",
                    {NUPPEL, "--headless", "--script", "{script}", "--home", "{chosen}"},
                    CommandCase::NAMED,
                    0,
                    PlayedIn::CHOSEN,
                    ""},
        CommandCase{"nuppel_home_alone_still_plays",
                    {NUPPEL, "--headless", "--script", "{script}"},
                    CommandCase::NAMED,
                    0,
                    PlayedIn::NAMED,
                    ""},
        CommandCase{"empty_home_option_is_a_bad_command_line",
                    {NUPPEL, "--headless", "--home=", "--script", "{script}"},
                    CommandCase::NAMED,
                    2,
                    PlayedIn::NOWHERE,
                    "--home braucht ein Verzeichnis"},
        CommandCase{"home_option_without_its_value",
                    {NUPPEL, "--headless", "--script", "{script}", "--home"},
                    CommandCase::NAMED,
                    2,
                    PlayedIn::NOWHERE,
                    "--home braucht einen Wert"},
        CommandCase{"replay_plays_in_a_copy_of_its_own_without_any_home",
                    {NUPPEL, "--replay", "{recording}"},
                    CommandCase::UNSET,
                    0,
                    PlayedIn::NOWHERE,
                    ""},
        CommandCase{"replay_takes_no_home",
                    {NUPPEL, "--replay", "{recording}", "--home", "{chosen}"},
                    CommandCase::NAMED,
                    2,
                    PlayedIn::NOWHERE,
                    "--replay nimmt Skript, Startzeit"},
        CommandCase{"home_option_on_a_file_cannot_be_used",
                    {NUPPEL, "--headless", "--home", "{file}", "--script", "{script}"},
                    CommandCase::UNSET,
                    1,
                    PlayedIn::NOWHERE,
                    "Spielverzeichnis nicht nutzbar"}),
    testing_support::NameField{});

// The window and the terminal play in --home too. Both run on the wall
// clock, so the run is a first start stopped after a few seconds, which has
// installed the pet by then.
struct FrontendCase {
    const char* name;
    // The value given to --frontend. It also picks the way the test runs the program: "terminal"
    // gets a pseudo-terminal, the other value an ordinary child process.
    const char* frontend;
};

class HomeInEveryFrontend : public ::testing::TestWithParam<FrontendCase> {};

// Runs argv in a pseudo-terminal of 100x40 for `seconds`, reading what it
// draws, then stops it as a signal would. Its exit status, or 128 + signal.
int run_in_terminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                    const std::function<bool()>& started, std::string* output) {
    // This vector must be complete before pointers into it are taken below. Adding a string later
    // could move the others and leave envp pointing at freed memory.
    std::vector<std::string> env_strings;
    // Drops every inherited variable that env mentions, with or without a value. Entries with a
    // value are added again further down and bare names are not, which is how "NUPPEL_HOME" alone
    // unsets it.
    for (char** e = environ; *e != nullptr; ++e) {
        std::string s = *e;
        bool replaced = false;
        for (const std::string& mine : env) {
            // For a bare name find gives npos and substr returns the whole string. The "=" added
            // in the comparison keeps HOME from also matching a longer name such as HOMEPAGE.
            std::string name = mine.substr(0, mine.find('='));
            if (s.rfind(name + "=", 0) == 0) replaced = true;
        }
        // Without these two variables the child is not pointed at the display of the session the
        // tests run in.
        if (!replaced && s.rfind("DISPLAY=", 0) != 0 && s.rfind("WAYLAND_DISPLAY=", 0) != 0)
            env_strings.push_back(s);
    }
    for (const std::string& mine : env) {
        if (mine.find('=') != std::string::npos) env_strings.push_back(mine);
    }
    // A copy, because execve wants pointers to non-const characters and args is const. Both
    // pointer lists must end in a null pointer.
    std::vector<std::string> argv_strings = args;
    std::vector<char*> argv, envp;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    winsize size{};
    size.ws_col = 100;
    size.ws_row = 40;
    int master = -1;
    // Returns in both processes. In the child the new terminal is stdin, stdout and stderr; the
    // parent gets the master end to read from. All strings and lists were built before, so the
    // child allocates nothing between fork and exec.
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return -1;
    if (pid == 0) {
        // execve does not search PATH, so argv[0] has to be a usable path.
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream flushing of the
        // test process, of which this child is a copy.
        _exit(127);
    }
    // Reads the child's output until the deadline passes, done() holds or the output ends. Reading
    // must go on all the time, because a child that fills the terminal's buffer would block in its
    // next write.
    auto drain_until = [&](std::chrono::steady_clock::time_point end,
                           const std::function<bool()>& done) {
        char buf[4096];
        while (std::chrono::steady_clock::now() < end && !done()) {
            pollfd pfd{master, POLLIN, 0};
            // The 20 ms limit lets done() and the deadline be checked again even when the child
            // draws nothing.
            if (poll(&pfd, 1, 20) <= 0) {
                if (waitpid(pid, nullptr, WNOHANG | WNOWAIT) == pid) return;
                continue;
            }
            ssize_t n = read(master, buf, sizeof buf);
            // When the child's end of the terminal is closed, read on the master gives 0 or an
            // error (EIO on Linux). Either one means that no more output will come.
            if (n <= 0) return;
            output->append(buf, static_cast<std::size_t>(n));
        }
    };
    // The stop once the run has started (the guard only against a hang).
    drain_until(std::chrono::steady_clock::now() + std::chrono::seconds(120), started);
    // Sent whether or not the start was seen in time. The child has not been reaped yet, so the
    // pid still belongs to it.
    kill(pid, SIGTERM);
    // Keeps reading while the program shuts down, so its last output cannot block it. The
    // condition is never true, which leaves the end of output or the 20 seconds to finish the
    // loop.
    drain_until(std::chrono::steady_clock::now() + std::chrono::seconds(20), [] { return false; });
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) {
        // A child that is still there is killed and then waited for without WNOHANG, so it never
        // stays behind as a zombie. The result is then 128 + 9 = 137.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // Closed after the child has ended, since closing the master earlier would hang up its
    // terminal.
    close(master);
    // Without WUNTRACED waitpid reports ended children only, so one that did not exit was ended by
    // a signal. SIGTERM with its default action would give 128 + 15 = 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_P(HomeInEveryFrontend, TheGameDirectoryIsTheOneNamed) {
    const FrontendCase& c = GetParam();
    GameDir dir;
    Places p(dir);
    // NUPPEL_HOME points at a different directory on purpose, so each frontend must also let
    // --home win over it.
    std::vector<std::string> env = p.env(true);
    std::vector<std::string> argv = {NUPPEL, "--frontend", c.frontend, "--home", p.chosen.string()};
    int status = 0;
    std::string err;
    // The speed count is the last file a first start writes as it sets up
    // its game directory.
    auto started = [&] { return fs::exists(p.chosen / "speed.txt"); };
    if (std::string(c.frontend) == "terminal") {
        // Fixed values, so the result does not depend on the terminal the tests are started from.
        env.push_back("TERM=xterm-256color");
        env.push_back("COLORTERM=truecolor");
        std::string shown;
        status = run_in_terminal(argv, env, started, &shown);
        // Keeps at most the last 2000 bytes for failure messages, as a screen redrawn for seconds
        // fills far more.
        err = shown.substr(shown.size() > 2000 ? shown.size() - 2000 : 0);
    } else {
        std::string audio = (dir.home() / "audio.raw").string();
        // SDL draws without a display and writes its sound to a file in the test's own directory.
        env.insert(env.end(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk",
                               "SDL_DISKAUDIOFILE=" + audio});
        int pid = testing_support::start_program(dir, argv, env);
        ASSERT_GT(pid, 0);
        // EXPECT and not ASSERT: after a timeout the child must still be stopped and waited for.
        EXPECT_TRUE(testing_support::wait_until(started, 120)) << where(p);
        kill(pid, SIGTERM);
        status = testing_support::wait_program(pid);
        err = dir.read("stderr.txt");
        if (status == 1 && err.find("sdl: keine Anzeige") != std::string::npos)
            GTEST_SKIP() << "no window here: " << err;
    }
    // The run was ended by SIGTERM, so status 0 means the program caught the signal and left in an
    // orderly way.
    EXPECT_EQ(status, 0) << err;
    EXPECT_TRUE(p.decoy_untouched()) << where(p);
    EXPECT_FALSE(fs::exists(p.named)) << where(p);
    EXPECT_EQ(slurp(p.chosen / "pfad.npl"), p.chosen.string() + "\r\n") << where(p);
    EXPECT_TRUE(fs::is_directory(p.chosen / "laufwerk-c")) << where(p);
}

// The first field becomes the end of the test's name, the second is what the program is given.
INSTANTIATE_TEST_SUITE_P(Frontends, HomeInEveryFrontend,
                         ::testing::Values(FrontendCase{"window", "sdl"},
                                           FrontendCase{"terminal", "terminal"}),
                         testing_support::NameField{});

}  // namespace
