// The game killed at the moment it starts its title, again and again: the
// title never goes on without it, in the game directory or in any other.
// Each kill comes as soon as the title process exists, or a few
// milliseconds later, so that it falls before, while and after the title
// takes up its link. NUPPEL_KILLS sets the number of kills (100).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "tests/support/headless_run.h"
#include "tests/support/processes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameDir;
using Clock = std::chrono::steady_clock;

int kills_wanted() {
    const char* n = std::getenv("NUPPEL_KILLS");
    return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 100;
}

// Where a title run on its own would write: a home of its own and the XDG
// folders, all outside the game directory and all empty.
struct ElsewhereDirs {
    GameDir base;
    std::vector<std::string> env;
    std::vector<fs::path> folders;
    ElsewhereDirs() {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            fs::path p = base.home() / name;
            fs::create_directories(p);
            fs::permissions(p, fs::perms::owner_all);
            folders.push_back(p);
            env.push_back(std::string(name) + "=" + p.string());
        }
        // The game has only its --home; nothing names another directory.
        env.push_back("NUPPEL_HOME");
    }
    std::string written() const {
        std::string found;
        for (const fs::path& p : folders) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                found += e.path().string() + " ";
        }
        return found;
    }
};

struct Kill {
    bool title_seen = false;
    int title_pid = 0;
};

// Starts the game on a living pet and kills it once it has started its
// title, `delay_us` after the title process appeared.
Kill kill_at_title(const GameDir& dir, const ElsewhereDirs& elsewhere, int delay_us) {
    dir.install_record(testing_support::Record{}.lines());
    dir.write("speed.txt", "1000\r\n");
    dir.write("s.txt", "wait 300\nkey SPACE\nwait 10\nkey ESC\nwait 30\n");
    std::vector<std::string> env = elsewhere.env;
    Kill k;
    int pid = testing_support::start_program(
        dir,
        {testing_support::bin_path("nuppel"), "--headless", "--home", dir.home().string(),
         "--start", "2026-12-23 11:00:00", "--script", (dir.home() / "s.txt").string()},
        env);
    if (pid <= 0) return k;
    auto guard = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < guard) {
        std::vector<int> children = testing_support::children_of(pid);
        if (!children.empty()) {
            k.title_seen = true;
            k.title_pid = children.front();
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) return k;
        std::this_thread::yield();
    }
    if (delay_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    kill(pid, SIGKILL);
    testing_support::wait_program(pid);
    return k;
}

TEST(TitleKilledWithTheGame, NeverRunsOnItsOwnNorWritesOutsideTheGame) {
    ElsewhereDirs elsewhere;
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delay_us(0, 30000);
    int kills = kills_wanted();
    int seen = 0;
    for (int i = 0; i < kills; ++i) {
        GameDir dir;
        // Half the kills at once, the rest spread over the title's first moments.
        Kill k = kill_at_title(dir, elsewhere, i % 2 == 0 ? 0 : delay_us(random));
        if (!k.title_seen) continue;
        ++seen;
        auto guard = Clock::now() + std::chrono::seconds(30);
        while (testing_support::process_running(k.title_pid) && Clock::now() < guard) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bool left = testing_support::process_running(k.title_pid);
        std::string name = testing_support::program_name_of(k.title_pid);
        if (left) kill(k.title_pid, SIGKILL);
        ASSERT_FALSE(left) << "kill " << i + 1 << ": " << name << " still runs; "
                           << dir.read("stderr.txt");
        ASSERT_EQ(elsewhere.written(), "") << "kill " << i + 1;
    }
    EXPECT_EQ(seen, kills) << "every run reached its title";
}

struct LinkCase {
    const char* name;
    std::string link;  // NUPPEL_LINK as a broken game might leave it
};

// Shown by its name in test listings.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

std::string own_pid() {
    return std::to_string(getpid());
}

const LinkCase LINKS[] = {
    {"not_numbers", "x,y,z"},
    {"no_parent_named", "3,4"},
    {"empty", ""},
    {"parent_not_ours", "3,4,1"},
    {"no_such_descriptors", "900,901," + own_pid()},
};

class TitleWithBrokenLink : public testing::TestWithParam<LinkCase> {};

// A title whose link is broken ends with status 1 and one line, and opens
// nothing: no game directory, not even the player's default one.
TEST_P(TitleWithBrokenLink, EndsAtOnceWithoutARunOfItsOwn) {
    ElsewhereDirs elsewhere;
    GameDir dir;
    dir.write("speed.txt", "1000\r\n");
    dir.write("titel.npl", "\"ja\"\r\n");
    std::vector<std::string> env = elsewhere.env;
    env.push_back("NUPPEL_LINK=" + GetParam().link);
    int pid = testing_support::start_program(
        dir, {testing_support::bin_path("vorspann"), "--headless", "--timeout", "5"}, env);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(testing_support::wait_program(pid), 1);
    std::string err = dir.read("stderr.txt");
    EXPECT_EQ(err.rfind("vorspann: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_EQ(elsewhere.written(), "");
    EXPECT_EQ(dir.read("titel.npl"), "\"ja\"\r\n");
}

INSTANTIATE_TEST_SUITE_P(Links, TitleWithBrokenLink, testing::ValuesIn(LINKS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
