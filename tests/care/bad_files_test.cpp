// Every data file of the game, damaged in every way a disk, an editor or a
// prankster can: the game neither crashes nor hangs, touches nothing outside
// its directory, and the pet lives on (or, where the game must install
// anew, is kept aside under a name the player is told).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"

namespace fs = std::filesystem;
using testing_support::crlf_lines;
using testing_support::crlf_text;
using testing_support::GameDir;
using testing_support::Record;
using testing_support::spill;

namespace {

enum class DataFile { ROOT_RECORD, HOME_RECORD, SPEED, BIRTH_DATE, TITLE_SWITCH, PATH, WINDOW };
enum class Damage {
    EMPTY,
    ONLY_LINE_ENDS,
    WITHOUT_QUOTES,
    LONE_QUOTE,
    BINARY,
    FIFTY_MEGABYTES,
    TEN_MEGABYTE_LINE,
    PLUS_1E30,
    MINUS_1E30,
    NAN_TEXT,
    N99999,
    FOLDER,
    LINK_OUT,
    PIPE,
};

constexpr DataFile kFiles[] = {DataFile::ROOT_RECORD, DataFile::HOME_RECORD,  DataFile::SPEED,
                               DataFile::BIRTH_DATE,  DataFile::TITLE_SWITCH, DataFile::PATH,
                               DataFile::WINDOW};
constexpr Damage kDamages[] = {Damage::EMPTY,
                               Damage::ONLY_LINE_ENDS,
                               Damage::WITHOUT_QUOTES,
                               Damage::LONE_QUOTE,
                               Damage::BINARY,
                               Damage::FIFTY_MEGABYTES,
                               Damage::TEN_MEGABYTE_LINE,
                               Damage::PLUS_1E30,
                               Damage::MINUS_1E30,
                               Damage::NAN_TEXT,
                               Damage::N99999,
                               Damage::FOLDER,
                               Damage::LINK_OUT,
                               Damage::PIPE};

const char* file_name(DataFile f) {
    switch (f) {
        case DataFile::ROOT_RECORD:
            return "root_record";
        case DataFile::HOME_RECORD:
            return "home_record";
        case DataFile::SPEED:
            return "speed";
        case DataFile::BIRTH_DATE:
            return "birth_date";
        case DataFile::TITLE_SWITCH:
            return "title_switch";
        case DataFile::PATH:
            return "path";
        case DataFile::WINDOW:
            return "window_settings";
    }
    return "?";
}

const char* damage_name(Damage d) {
    switch (d) {
        case Damage::EMPTY:
            return "empty";
        case Damage::ONLY_LINE_ENDS:
            return "only_line_ends";
        case Damage::WITHOUT_QUOTES:
            return "without_quotes";
        case Damage::LONE_QUOTE:
            return "lone_quote";
        case Damage::BINARY:
            return "binary";
        case Damage::FIFTY_MEGABYTES:
            return "fifty_megabytes";
        case Damage::TEN_MEGABYTE_LINE:
            return "ten_megabyte_line";
        case Damage::PLUS_1E30:
            return "plus_1e30";
        case Damage::MINUS_1E30:
            return "minus_1e30";
        case Damage::NAN_TEXT:
            return "nan";
        case Damage::N99999:
            return "n99999";
        case Damage::FOLDER:
            return "folder";
        case Damage::LINK_OUT:
            return "link_out_of_the_game_directory";
        case Damage::PIPE:
            return "pipe";
    }
    return "?";
}

struct BadFile {
    DataFile file;
    Damage damage;
};
void PrintTo(const BadFile& b, std::ostream* os) {
    *os << file_name(b.file) << "_" << damage_name(b.damage);
}

std::vector<BadFile> all_bad_files() {
    std::vector<BadFile> out;
    for (DataFile f : kFiles) {
        for (Damage d : kDamages) out.push_back({f, d});
    }
    return out;
}

// The pet of every case: three days old and heavy, so that neither a newborn
// (0 days, 20) nor the stranger behind a link (9 days, 999) passes for it.
Record our_pet(bool wall_clock) {
    Record r = wall_clock ? testing_support::saved_today() : Record{};
    r.age_days = 3;
    r.weight = 300;
    r.satiety = 3;
    return r;
}

fs::path where(const GameDir& dir, DataFile f) {
    switch (f) {
        case DataFile::ROOT_RECORD:
            return dir.root() / "nuppel.npl";
        case DataFile::HOME_RECORD:
            return dir.home() / "nuppel.npl";
        case DataFile::SPEED:
            return dir.home() / "speed.txt";
        case DataFile::BIRTH_DATE:
            return dir.home() / "geboren.npl";
        case DataFile::TITLE_SWITCH:
            return dir.home() / "titel.npl";
        case DataFile::PATH:
            return dir.home() / "pfad.npl";
        case DataFile::WINDOW:
            return dir.home() / "fenster.txt";
    }
    return {};
}

std::string usual(const GameDir& dir, DataFile f, const Record& pet) {
    switch (f) {
        case DataFile::ROOT_RECORD:
        case DataFile::HOME_RECORD:
            return crlf_text(pet.lines());
        case DataFile::SPEED:
            return "1000\r\n";
        case DataFile::BIRTH_DATE:
            return "\"12-20-2026\"\r\n";
        case DataFile::TITLE_SWITCH:
            return "\"nein\"\r\n";
        case DataFile::PATH:
            return dir.home().string() + "\r\n";
        case DataFile::WINDOW:
            return "width=800\nheight=600\nfullscreen=0\nsquare_pixels=0\nmute=1\n";
    }
    return {};
}

// What a link out of the game directory leads to: a plausible file that is
// not the game's.
std::string stranger(DataFile f) {
    Record other;
    other.age_days = 9;
    other.weight = 999;
    switch (f) {
        case DataFile::ROOT_RECORD:
        case DataFile::HOME_RECORD:
            return crlf_text(other.lines());
        case DataFile::SPEED:
            return "5\r\n";
        case DataFile::BIRTH_DATE:
            return "\"01-01-1999\"\r\n";
        case DataFile::TITLE_SWITCH:
            return "\"ja\"\r\n";
        case DataFile::PATH:
            return "/elsewhere\r\n";
        case DataFile::WINDOW:
            return "width=1000\nheight=700\n";
    }
    return {};
}

void damage(const GameDir& dir, const BadFile& b, const Record& pet, const fs::path& outside) {
    fs::path p = where(dir, b.file);
    std::error_code ec;
    fs::remove(p, ec);
    std::string bytes;
    switch (b.damage) {
        case Damage::EMPTY:
            break;
        case Damage::ONLY_LINE_ENDS:
            bytes = "\r\n";
            break;
        case Damage::WITHOUT_QUOTES:
            bytes = usual(dir, b.file, pet);
            std::erase(bytes, '"');
            break;
        case Damage::LONE_QUOTE:
            bytes = "\"" + usual(dir, b.file, pet);
            break;
        case Damage::BINARY:
            for (int i = 0; i < 1024; ++i) bytes.push_back(static_cast<char>((i * 37) & 0xff));
            break;
        case Damage::FIFTY_MEGABYTES:
            bytes.reserve(50 << 20);
            while (bytes.size() < (50u << 20)) bytes += "7\r\n";
            break;
        case Damage::TEN_MEGABYTE_LINE:
            bytes = std::string(10 << 20, '9') + "\r\n";
            break;
        case Damage::PLUS_1E30:
            bytes = "1e30\r\n";
            break;
        case Damage::MINUS_1E30:
            bytes = "-1e30\r\n";
            break;
        case Damage::NAN_TEXT:
            bytes = "NaN\r\n";
            break;
        case Damage::N99999:
            bytes = "99999\r\n";
            break;
        case Damage::FOLDER:
            fs::create_directory(p);
            return;
        case Damage::LINK_OUT:
            spill(outside / "stranger", stranger(b.file));
            fs::create_symlink(outside / "stranger", p);
            return;
        case Damage::PIPE:
            mkfifo(p.c_str(), 0644);
            return;
    }
    spill(p, bytes);
}

// Where the pet is after a run: alive in a whole copy, or kept aside in a
// numbered file that the player was told of. Empty when it is lost.
std::string find_pet(const GameDir& dir, const std::string& told) {
    // Any first field but "ja": a record whose switch is neither "ja" nor
    // "nein" hatches no pet and goes on with the one it holds.
    auto is_ours = [](const std::string& text) {
        auto lines = testing_support::pet_lines(text);
        return lines.size() == 12 && lines[0] != "\"ja\"" && lines[1] == "3" &&
               std::stoi(lines[7]) >= 290;
    };
    for (const auto& [copy, text] :
         {std::pair{"home", dir.read("nuppel.npl")}, {"root", dir.read_root("nuppel.npl")}}) {
        if (is_ours(text)) return std::string("alive in the ") + copy + " copy";
    }
    for (const auto& folder : {dir.home(), dir.root()}) {
        for (const std::string& name : testing_support::names_in(folder)) {
            if (name.rfind("nuppel.alt.", 0) != 0) continue;
            std::ifstream in(folder / name, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            if (is_ours(text) && told.find(name) != std::string::npos) return "kept as " + name;
        }
    }
    return {};
}

bool stranger_loaded(const GameDir& dir) {
    for (const std::string& text : {dir.read("nuppel.npl"), dir.read_root("nuppel.npl")}) {
        auto lines = crlf_lines(text);
        if (lines.size() > 1 && lines[1] == "9") return true;
    }
    return false;
}

class BadFiles : public ::testing::TestWithParam<BadFile> {
  protected:
    // One run: headless, or for the window's settings a window on SDL's
    // offscreen display, closed after a moment as a player closes it.
    // The exit status (-1: no window here) and what the player was told.
    std::pair<int, std::string> play(const GameDir& dir, const char* start) {
        if (GetParam().file != DataFile::WINDOW) {
            auto o = testing_support::run_nuppel(
                dir, "key SPACE\nwait 10\nkey 1\nwait 5\nkey ESC\nwait 120\n", start);
            return {o.exit_status, o.stderr_text};
        }
        // The title switch is written anew by the start: its "ja" shows
        // that the window is open with the settings it read and the pet
        // loaded and caught up, as the title program starts. The title then
        // waits for a key, and the player closes the window there.
        std::error_code ec;
        fs::remove(dir.home() / "titel.npl", ec);
        int pid = testing_support::start_program(
            dir, {testing_support::bin_path("nuppel"), "--frontend", "sdl"},
            {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
        if (pid < 0) return {-2, "cannot start"};
        // A slow start, as under a sanitizer, takes its time to get there
        // (the guard is no measure); a start that installs anew writes no
        // "ja" and ends the guard with "nein".
        testing_support::wait_until([&] { return !dir.read("titel.npl").empty(); }, 60);
        kill(pid, SIGTERM);
        int status = testing_support::wait_program(pid, 60);
        std::string err = dir.read("stderr.txt");
        if (status == 1 && err.find("sdl: ") != std::string::npos) return {-1, err};
        return {status, err};
    }
};

TEST_P(BadFiles, NeitherCrashNorHangNorLoseThePet) {
    const BadFile b = GetParam();
    bool window = b.file == DataFile::WINDOW;
    GameDir dir;
    GameDir outside;
    Record pet = our_pet(window);
    for (DataFile f : kFiles) {
        if (f != DataFile::WINDOW) {
            fs::create_directories(where(dir, f).parent_path());
            spill(where(dir, f), usual(dir, f, pet));
        }
    }
    damage(dir, b, pet, outside.home());
    std::string outside_before = outside.read("stranger");

    std::string told;  // everything the player was told, run after run
    for (const char* start : {"2026-12-23 10:00:00", "2026-12-23 11:00:00"}) {
        SCOPED_TRACE(start);
        auto [status, this_run] = play(dir, start);
        told += this_run;
        if (status == -1) GTEST_SKIP() << "no window here: " << told;
        // 0, or 1 with the player told what could not be saved; never a
        // crash (128 + signal), a hang (killed by the guard) or a timeout.
        EXPECT_TRUE(status == 0 || status == 1) << "exit status " << status << ": " << told;
        if (status == 1) {
            EXPECT_FALSE(this_run.empty());
        }
        std::string found = find_pet(dir, told);
        EXPECT_FALSE(found.empty()) << "the pet is lost; told: " << told;
        EXPECT_FALSE(stranger_loaded(dir)) << "a record from outside the game directory was loaded";
        EXPECT_EQ(outside.read("stranger"), outside_before)
            << "a file outside the game directory changed";
        EXPECT_EQ(testing_support::names_in(outside.home()).size(),
                  outside_before.empty() ? 0u : 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFileEveryDamage, BadFiles, ::testing::ValuesIn(all_bad_files()),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             return std::string(file_name(info.param.file)) + "_" +
                                    damage_name(info.param.damage);
                         });

}  // namespace
