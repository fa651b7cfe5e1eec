// A power cut at any moment: scripted runs killed with SIGKILL at random
// moments, half of them picked in the middle of the game's own file writes.
// After each kill both copies of the record must be whole, hold the last
// save or the one before, and the next start must go on with the same pet,
// never hatch a newborn in its place. NUPPEL_KILLS sets the number of kills
// (300), NUPPEL_KILL_SEED repeats a run.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>

#include "platform/lock.h"
#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"

namespace fs = std::filesystem;
using testing_support::crlf_lines;
using testing_support::crlf_text;
using testing_support::GameDir;
using testing_support::Record;

namespace {

using Clock = std::chrono::steady_clock;

// Two minutes of care with feeding and hunger, so that every minute's save
// differs from the one before.
// A key at once ends the title of a normal start; the care goes on by 10 s.
const char* kPlay = "key SPACE\nwait 10\nkey 1\nwait 65\nkey 1\nwait 65\nkey ESC\nwait 120\n";
const char* kStart = "2026-12-23 10:00:00";
const char* kBirthDate = "\"12-20-2026\"\r\n";

struct Trial {
    bool first_run = false;  // an empty game directory: installation and birth
    bool by_event = false;   // killed at the k-th file event, else after a time
    double after_s = 0;
    int event_k = 0;
};

struct Result {
    bool ok = true;
    bool killed = false;     // false: the run ended before its moment came
    bool in_a_save = false;  // killed between a temporary file and its rename
    std::string failure;
};

Record living_pet() {
    Record r;
    r.age_days = 4;
    r.weight = 500;
    r.satiety = 1;
    r.neglect = 10;
    return r;
}

void set_up(const GameDir& dir, bool first_run) {
    fs::create_directories(dir.root());
    if (first_run) return;
    Record r = living_pet();
    dir.install_record(r.lines());
    dir.write("nuppel.npl", crlf_text(r.lines()));
    dir.write("speed.txt", "1000\r\n");
    dir.write("geboren.npl", kBirthDate);
}

int start_game(const GameDir& dir) {
    dir.write("script.txt", kPlay);
    return testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--headless", "--start", kStart, "--script",
              (dir.home() / "script.txt").string()});
}

bool digits(const std::string& s, std::size_t at, std::size_t n) {
    for (std::size_t i = at; i < at + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

// Seconds since midnight of a whole record's saved time, -1 when not whole.
int saved_second(const std::vector<std::string>& lines) {
    if (lines.size() != 12) return -1;
    const std::string& d = lines[6];
    const std::string& t = lines[11];
    if (d.size() != 12 || d.front() != '"' || !digits(d, 1, 2) || d[3] != '-' || !digits(d, 4, 2) ||
        d[6] != '-' || !digits(d, 7, 4)) {
        return -1;
    }
    if (t.size() != 10 || t.front() != '"' || !digits(t, 1, 2) || t[3] != ':' || !digits(t, 4, 2) ||
        t[6] != ':' || !digits(t, 7, 2)) {
        return -1;
    }
    return std::stoi(t.substr(1, 2)) * 3600 + std::stoi(t.substr(4, 2)) * 60 +
           std::stoi(t.substr(7, 2));
}

bool leftovers(const GameDir& dir) {
    for (const auto& folder : {dir.home(), dir.root()}) {
        for (const std::string& name : testing_support::names_in(folder)) {
            if (pc::is_leftover_temporary(name)) return true;
        }
    }
    return false;
}

// Runs the game and kills it at the trial's moment; the kill is counted as
// one in a save when the last file event was a temporary file's creation.
void run_and_kill(const GameDir& dir, const Trial& t, Result& res) {
    int in = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(in, dir.home().c_str(), IN_CREATE | IN_MOVED_TO);
    inotify_add_watch(in, dir.root().c_str(), IN_CREATE | IN_MOVED_TO);
    int pid = start_game(dir);
    if (pid < 0) {
        res.ok = false;
        res.failure = "cannot start the game";
        close(in);
        return;
    }
    auto start = Clock::now();
    auto deadline = start + std::chrono::duration<double>(t.by_event ? 30.0 : t.after_s);
    int events = 0;
    bool last_was_temporary = false;
    alignas(inotify_event) char buf[4096];
    int status = -1;
    bool ended = false;
    while (Clock::now() < deadline) {
        pollfd p{in, POLLIN, 0};
        poll(&p, 1, 1);
        ssize_t n = read(in, buf, sizeof buf);
        for (ssize_t at = 0; n > 0 && at < n;) {
            auto* e = reinterpret_cast<inotify_event*>(buf + at);
            ++events;
            last_was_temporary =
                (e->mask & IN_CREATE) && e->len > 0 && pc::is_leftover_temporary(e->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (t.by_event && events >= t.event_k) break;
        }
        if (t.by_event && events >= t.event_k) break;
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            ended = true;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
    }
    if (!ended) {
        kill(pid, SIGKILL);
        status = testing_support::wait_program(pid, 60);
    }
    close(in);
    res.killed = status == 128 + SIGKILL;
    // A run may end before its moment: then it must have ended well.
    if (!res.killed && status != 0) {
        res.ok = false;
        res.failure =
            "the run ended with status " + std::to_string(status) + ": " + dir.read("stderr.txt");
    }
    res.in_a_save = res.killed && t.by_event && last_was_temporary;
}

// What the disk holds after the kill; empty when all is as it must be.
std::string check_disk(const GameDir& dir, bool first_run, int* newer_weight, bool* pet_saved) {
    std::string home = dir.read("nuppel.npl");
    std::string root = dir.read_root("nuppel.npl");
    auto hl = testing_support::pet_lines(home);
    auto rl = testing_support::pet_lines(root);
    *pet_saved = false;
    if (first_run) {
        for (const auto& [name, lines, text] :
             {std::tuple{"home", hl, home}, std::tuple{"root", rl, root}}) {
            if (text.empty() || text == "\"ja\"\r\n") continue;
            if (saved_second(lines) < 0) return std::string(name) + " copy torn: " + text;
            // Written before the egg hatches: whole, but no pet in it yet.
            if (lines[0] == "\"ja\"") continue;
            *pet_saved = true;
        }
        return {};
    }
    if (saved_second(hl) < 0) return "home copy not whole: " + home;
    if (saved_second(rl) < 0) return "root copy not whole: " + root;
    for (const auto& lines : {hl, rl}) {
        if (lines[0] != "\"nein\"" || lines[1] != "4")
            return "a newborn in place of the pet: " + crlf_text(lines);
    }
    int gap = saved_second(hl) - saved_second(rl);
    // The home copy is written first: it is the same save as the root copy
    // or the next one, about a minute later, or the first of this run with
    // the root copy still as the run found it.
    bool root_as_found = root == crlf_text(living_pet().lines());
    if (gap < 0 || (gap > 130 && !root_as_found)) {
        return "the copies are " + std::to_string(gap) + " s apart: " + home + " / " + root;
    }
    *newer_weight = std::stoi(gap > 0 ? hl[7] : rl[7]);
    *pet_saved = true;
    return {};
}

// The folders' names, for a failure's report.
std::string listing(const GameDir& dir) {
    std::string out;
    for (const auto& folder : {dir.home(), dir.root()}) {
        out += " [";
        for (const std::string& name : testing_support::names_in(folder)) out += " " + name;
        out += " ]";
    }
    return out;
}

Result run_trial(const Trial& t) {
    Result res;
    GameDir dir;
    set_up(dir, t.first_run);
    run_and_kill(dir, t, res);
    if (!res.ok) {
        res.failure += listing(dir);
        return res;
    }
    int weight = 0;
    bool saved = false;
    res.failure = check_disk(dir, t.first_run, &weight, &saved);
    if (!res.failure.empty()) {
        res.ok = false;
        res.failure += "; stderr: " + dir.read("stderr.txt") + listing(dir);
        return res;
    }
    // The next start: the same day for a pet that lived, the next day after a
    // first run, so that a second hatching shows in geboren.npl.
    std::string born_before = dir.read("geboren.npl");
    auto o =
        testing_support::run_nuppel(dir, "key SPACE\nwait 10\nkey ESC\nwait 120\n",
                                    t.first_run ? "2026-12-24 10:00:00" : "2026-12-23 11:00:00");
    auto lines = testing_support::record_lines(dir);
    auto fail = [&](const std::string& why) {
        res.ok = false;
        res.failure = why + "; told: " + o.stderr_text;
        return res;
    };
    if (o.exit_status != 0)
        return fail("the next start ended with " + std::to_string(o.exit_status));
    if (lines.size() != 12) return fail("the next start left no whole record");
    if (saved && dir.read("geboren.npl") != born_before)
        return fail("the next start hatched a new pet");
    if (saved && !t.first_run && (lines[1] != "4" || std::stoi(lines[7]) != weight)) {
        return fail("the next start did not go on from the last save: " + crlf_text(lines));
    }
    if (saved && t.first_run && lines[1] != "1")
        return fail("the newborn is not a day older: " + crlf_text(lines));
    if (leftovers(dir)) return fail("temporary files left behind");
    return res;
}

// The wall time of a whole run and the number of file events in it.
std::pair<double, int> measure(bool first_run) {
    GameDir dir;
    set_up(dir, first_run);
    auto start = Clock::now();
    int in = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(in, dir.home().c_str(), IN_CREATE | IN_MOVED_TO);
    inotify_add_watch(in, dir.root().c_str(), IN_CREATE | IN_MOVED_TO);
    int pid = start_game(dir);
    testing_support::wait_program(pid, 120);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    int events = 0;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(in, buf, sizeof buf)) > 0;) {
        for (ssize_t at = 0; at < n; ++events) {
            at += static_cast<ssize_t>(sizeof(inotify_event) +
                                       reinterpret_cast<inotify_event*>(buf + at)->len);
        }
    }
    close(in);
    return {seconds, events};
}

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

}  // namespace

TEST(KillHarness, KillsAtRandomMomentsNeverLoseThePet) {
    // The trials' game directories in a folder of their own, out of the way
    // of anything that sweeps the temporary folder while they run.
    const GameDir base;
    const char* old_tmpdir = std::getenv("TMPDIR");
    std::string saved_tmpdir = old_tmpdir != nullptr ? old_tmpdir : "";
    setenv("TMPDIR", base.home().c_str(), 1);
    struct Restore {
        std::string tmpdir;
        ~Restore() {
            if (tmpdir.empty()) {
                unsetenv("TMPDIR");
            } else {
                setenv("TMPDIR", tmpdir.c_str(), 1);
            }
        }
    } restore{saved_tmpdir};

    const int kills = env_int("NUPPEL_KILLS", 300);
    const unsigned seed = static_cast<unsigned>(
        env_int("NUPPEL_KILL_SEED", static_cast<int>(std::random_device{}())));
    // Plain values: a lambda below takes them, which bindings do not allow.
    const auto living = measure(false);
    const auto first = measure(true);
    const double living_s = living.first, first_s = first.first;
    const int living_events = living.second, first_events = first.second;
    ASSERT_GT(living_events, 4);

    // Trials are drawn one after the other until enough runs were killed; a
    // run that ends before its moment is checked all the same.
    auto trial = [&](std::size_t i) {
        std::mt19937 rng(seed + static_cast<unsigned>(i) * 7919u);
        Trial t;
        t.first_run = std::uniform_int_distribution<int>(0, 4)(rng) == 0;
        t.by_event = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        double span = t.first_run ? first_s : living_s;
        t.after_s = std::uniform_real_distribution<double>(0, span)(rng);
        t.event_k =
            std::uniform_int_distribution<int>(1, t.first_run ? first_events : living_events)(rng);
        return t;
    };
    std::mutex mu;
    std::vector<std::pair<Trial, Result>> done;
    std::atomic<std::size_t> next{0};
    std::atomic<int> killed{0};
    unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            // A guard against a harness that never gets its kills.
            for (std::size_t i; killed < kills && (i = next++) < std::size_t(kills) * 3;) {
                Trial t = trial(i);
                Result r = run_trial(t);
                if (r.killed) ++killed;
                std::lock_guard<std::mutex> lock(mu);
                done.emplace_back(t, r);
            }
        });
    }
    for (auto& th : pool) th.join();

    int survived = 0, in_saves = 0, shown = 0, ended = 0;
    for (const auto& [t, r] : done) {
        in_saves += r.in_a_save ? 1 : 0;
        survived += (r.ok && r.killed) ? 1 : 0;
        ended += r.killed ? 0 : 1;
        if (!r.ok && shown++ < 5) {
            ADD_FAILURE() << (t.first_run ? "first run " : "") << "killed"
                          << (t.by_event ? " at file event " + std::to_string(t.event_k)
                                         : " after " + std::to_string(t.after_s) + " s")
                          << ": " << r.failure;
        }
    }
    std::cout << "kill harness (seed " << seed << "): " << killed << " kills, " << survived
              << " survived, " << in_saves << " in the middle of a save; " << ended
              << " runs ended before their moment\n";
    RecordProperty("kills", killed.load());
    RecordProperty("survived", survived);
    RecordProperty("kills_in_saves", in_saves);
    EXPECT_EQ(shown, 0) << "seed " << seed;
    EXPECT_GE(killed, kills) << "too few runs were killed to count";
    EXPECT_GT(in_saves, kills / 20) << "too few kills came in the middle of a save";
}
