// nuppel --status tells how the pet is doing as a start would find it, and
// what staying away would cost, without starting the game or leaving a
// trace; its look ahead is what a start that many days later really does.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/player_tools.h"

using testing_support::GameDir;
using testing_support::has;
using testing_support::Outcome;
using testing_support::Record;
using testing_support::record_lines;
using testing_support::run_nuppel;

namespace fs = std::filesystem;

namespace {

const char* kNoon = "2026-12-20 12:00:00";

struct Looked {
    int status = -1;
    std::string out;
};

// nuppel --status [--json] --start START with NUPPEL_HOME = home; stdout only.
Looked look(const fs::path& home, bool json, const std::string& start = kNoon) {
    std::vector<std::string> argv = {testing_support::bin_path("nuppel"), "--status"};
    if (json) argv.push_back("--json");
    argv.insert(argv.end(), {"--start", start});
    testing_support::ToolRun r =
        testing_support::run_tool(argv, {"NUPPEL_HOME=" + home.string()}, false);
    return {r.status, r.out};
}

// Every file and folder under the game directory with its bytes and time,
// so that a look which left anything behind, or touched anything, shows.
std::map<std::string, std::string> everything_in(const fs::path& home) {
    std::map<std::string, std::string> seen;
    if (!fs::exists(home)) return seen;
    for (const auto& e : fs::recursive_directory_iterator(home)) {
        std::string what = e.is_directory() ? "dir" : "";
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            what.assign(std::istreambuf_iterator<char>(in), {});
            what += "@" + std::to_string(e.last_write_time().time_since_epoch().count());
        }
        seen[fs::relative(e.path(), home).string()] = what;
    }
    return seen;
}

// jq, where it is installed, reads the object and gives back one value.
std::optional<std::string> jq_value(const std::string& json, const std::string& filter) {
    if (testing_support::find_tool("jq").empty()) return std::nullopt;
    GameDir scratch;
    scratch.write("o.json", json);
    auto r =
        testing_support::run_tool({"jq", "-e", "-r", filter, (scratch.home() / "o.json").string()});
    std::string v = r.out;
    while (!v.empty() && v.back() == '\n') v.pop_back();
    return r.status == 0 || v == "false" || v == "null" ? std::optional(v) : std::nullopt;
}

// The words of a line: runs of letters, a byte of a UTF-8 letter counted as one.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words(1);
    for (char c : line) {
        bool letter = std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80) != 0;
        if (letter) {
            words.back() += c;
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    return words;
}

// The lines of a screen that carry a word of the other language than the
// part they stand in: German up to "In English:", English from there on.
std::vector<std::string> mixed_lines(const std::string& text) {
    const std::set<std::string> english = {"alive",  "dead",  "hearts",  "food", "well",  "ill",
                                           "asleep", "awake", "neglect", "egg",  "chick", "child",
                                           "youth",  "hen",   "days",    "day",  "pet",   "the"};
    const std::set<std::string> german = {
        "Tag",        "Tage",  "Tagen", "Herzen",  "Futter",     "lebt",
        "tot",        "von",   "Ei",    "Kind",    "Küken",      "Huhn",
        "gesund",     "krank", "wach",  "schläft", "Jugendlich", "Vernachlässigung",
        "Nuppelchen", "der",   "die",   "das"};
    std::vector<std::string> mixed;
    bool in_english = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("In English:", 0) == 0) in_english = true;
        const std::set<std::string>& other = in_english ? german : english;
        for (const std::string& w : words_of(line)) {
            if (other.count(w) != 0) {
                mixed.push_back(line);
                break;
            }
        }
    }
    return mixed;
}

// Letters a line takes on a terminal: every byte but UTF-8's continuations.
std::size_t columns_of(const std::string& line) {
    std::size_t n = 0;
    for (char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// ------------------------------------------------- one case per kind of pet

struct StatusCase {
    const char* name;
    // How the game directory is set up: "pet" installs `record` (pfad.npl
    // and the root copy), "none" leaves the directory missing, "no_pfad"
    // puts a record there without pfad.npl.
    const char* setup;
    Record record;
    int exit_status;
    std::vector<std::string> text_holds;
    std::vector<std::string> json_holds;
};
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

Record pet(std::function<void(Record&)> change) {
    Record r;
    r.age_days = 4;
    r.happiness = 3;
    r.satiety = 2;
    r.neglect = 18;
    r.weight = 22;
    r.saved_date = "12-20-2026";
    r.saved_time = "09:00:00";
    change(r);
    return r;
}

const StatusCase CASES[] = {
    {"living",
     "pet",
     pet([](Record&) {}),
     0,
     {"  Das Nuppelchen lebt.\n", "  Alter:             4 Tage, Kind\n",
      "  Gewicht:           22\n", "  Herzen:            3 von 5\n", "  Futter:            2\n",
      "  Befinden:          gesund\n", "  Schlaf:            wach\n",
      "  Letzter Besuch:    20.12.2026 09:00:00\n",
      "  Vernachlässigung:  18 von 60; bei 60 stirbt das Nuppelchen\n",
      "in 3 Tagen 21 (+3); in 4 Tagen 28 (+10);", "in 15 Tagen tot\n", "ab 4 Tagen +6;",
      "\nIn English:\n  alive; age 4 days, child; weight 22; hearts 3 of 5; food 2; well; awake;\n"
      "  last visit 20.12.2026 09:00:00; neglect 18 of 60 (at 60 the pet dies)\n",
      "  Left alone, the pet dies after 15 days away.\n"},
     {"\"pet\":\"alive\"", "\"record\":\"root\"", "\"stage\":\"child\"", "\"age_days\":4",
      "\"weight\":22", "\"hearts\":3", "\"food\":2", "\"ill\":false", "\"asleep\":false",
      "\"last_visit\":{\"date\":\"12-20-2026\",\"time\":\"09:00:00\"}", "\"neglect\":18",
      "\"dies_in_days\":15"}},
    // Half its age plus three is 5: 6 is ill. Too many hearts and food
    // below none show as the panel draws them.
    {"ill",
     "pet",
     pet([](Record& r) {
         r.sickness = 6;
         r.happiness = 9;
         r.satiety = -4;
     }),
     0,
     {"  Befinden:          krank\n", "  Herzen:            5 von 5\n", "  Futter:            0\n",
      "; hearts 5 of 5; food 0; ill; awake;"},
     {"\"ill\":true", "\"hearts\":5", "\"food\":0"}},
    // Three hours after bedtime on the same day it sleeps on.
    {"sleeping",
     "pet",
     pet([](Record& r) {
         r.asleep = 3;
         r.lights_out = 3;
     }),
     0,
     {"  Schlaf:            schläft\n", "; well; asleep;"},
     {"\"asleep\":true"}},
    // The same pet a day later: the new day wakes it, a point older.
    {"slept_into_next_day",
     "pet",
     pet([](Record& r) {
         r.asleep = 3;
         r.lights_out = 3;
         r.saved_date = "12-19-2026";
     }),
     0,
     {"  Schlaf:            wach\n", "  Alter:             5 Tage, Jugendlich\n", "  19 von 60;",
      "; awake;", "age 5 days, youth;", "neglect 19 of 60"},
     {"\"asleep\":false", "\"age_days\":5", "\"neglect\":19"}},
    // Saved one point short of death: found dead.
    {"dead_at_59",
     "pet",
     pet([](Record& r) { r.neglect = 59; }),
     3,
     {"  Das Nuppelchen ist tot; der nächste Start nimmt Abschied.\n", "  60 von 60;",
      "\n  dead, the next start says goodbye; age 4 days", "neglect 60 of 60"},
     {"\"pet\":\"dead\"", "\"neglect\":60"}},
    // Alive when saved, but ten days away are more than it survives.
    {"dead_by_the_days_away",
     "pet",
     pet([](Record& r) {
         r.neglect = 30;
         r.saved_date = "12-10-2026";
     }),
     3,
     {"  Das Nuppelchen ist tot;", "  65 von 60;", "  14 Tage, Huhn\n", "neglect 65 of 60",
      "age 14 days, hen;"},
     {"\"pet\":\"dead\"", "\"neglect\":65", "\"stage\":\"hen\""}},
    {"egg",
     "pet",
     pet([](Record& r) { r.new_pet = "ja"; }),
     0,
     {"  Stufe:             Ei; beim nächsten Start schlüpft das Küken.\n",
      "\nIn English: an egg; the chick hatches at the next start.\n"},
     {"\"pet\":\"egg\"", "\"stage\":\"egg\""}},
    {"no_game_directory",
     "none",
     Record{},
     1,
     {"Hier lebt kein Nuppelchen;", "\nIn English: no pet lives here yet;"},
     {"{\"pet\":\"none\"}"}},
    // The copy beside the game saved later, by its number: the start takes it.
    {"newer_copy_beside_the_game",
     "newer_home",
     pet([](Record& r) { r.neglect = 30; }),
     0,
     {"  30 von 60;", "  Aus nuppel.npl im Spielverzeichnis", "  From nuppel.npl in the game",
      "neglect 30 of 60"},
     {"\"neglect\":30", "\"record\":\"home\""}},
    // Without pfad.npl a start installs anew, whatever stands beside it.
    {"record_without_pfad",
     "no_pfad",
     pet([](Record&) {}),
     1,
     {"kein Nuppelchen"},
     {"{\"pet\":\"none\"}"}},
};

class PetStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(PetStatus, TellsThePetAsAStartWouldFindItAndWritesNothing) {
    const StatusCase& c = GetParam();
    GameDir dir;
    fs::path home = dir.home();
    if (std::string(c.setup) == "none") {
        home /= "not-yet";
    } else if (std::string(c.setup) == "newer_home") {
        Record older = c.record;
        older.neglect = 18;
        dir.install_record(older.lines());
        dir.write_root("nuppel.npl", testing_support::crlf_text(older.lines()) + "5\r\n");
        dir.write("nuppel.npl", testing_support::crlf_text(c.record.lines()) + "6\r\n");
    } else if (std::string(c.setup) == "no_pfad") {
        dir.install_record(c.record.lines());
        fs::remove(home / "pfad.npl");
    } else {
        dir.install_record(c.record.lines());
    }
    auto before = everything_in(home);

    Looked text = look(home, false);
    EXPECT_EQ(text.status, c.exit_status) << text.out;
    for (const std::string& part : c.text_holds)
        EXPECT_TRUE(has(text.out, part)) << part << "\n" << text.out;
    EXPECT_TRUE(has(text.out, "In English:")) << text.out;
    EXPECT_EQ(mixed_lines(text.out), std::vector<std::string>{}) << "one language a line:\n"
                                                                 << text.out;
    std::istringstream lines(text.out);
    for (std::string l; std::getline(lines, l);) EXPECT_LE(columns_of(l), 80u) << l;
    Looked json = look(home, true);
    EXPECT_EQ(json.status, c.exit_status) << json.out;
    for (const std::string& part : c.json_holds)
        EXPECT_TRUE(has(json.out, part)) << part << "\n" << json.out;
    if (auto pet = jq_value(json.out, ".pet")) {
        EXPECT_FALSE(pet->empty()) << json.out;
    }

    EXPECT_EQ(everything_in(home), before) << "a look leaves everything as it was";
    EXPECT_EQ(fs::exists(home), std::string(c.setup) != "none");
}

INSTANTIATE_TEST_SUITE_P(Pets, PetStatus, testing::ValuesIn(CASES), testing_support::NameField());

// ------------------------------------------------- what a record may hold

TEST(PetStatus, JsonHoldsWhateverTheRecordsTextsHold) {
    GameDir dir;
    Record r = pet([](Record&) {});
    auto lines = r.lines();
    // A bare field keeps quotes and backslashes; a byte no text has.
    lines[11] = std::string("9\"\\\x7f\xff");
    dir.install_record(lines);
    Looked json = look(dir.home(), true);
    EXPECT_EQ(json.status, 0) << json.out;
    EXPECT_TRUE(has(json.out, "\"time\":\"9\\\"\\\\\\u007f\\u00ff\"")) << json.out;
    if (auto t = jq_value(json.out, ".last_visit.time")) {
        EXPECT_EQ(*t, "9\"\\\x7f\xc3\xbf") << "jq reads the escapes back";
    }
    Looked text = look(dir.home(), false);
    EXPECT_TRUE(has(text.out, "9\"\\??")) << "shown as a terminal can show it:\n" << text.out;
}

// ------------------------------------------------- while the game runs

TEST(PetStatus, LooksWhileTheGameRunsWithoutWaitingForIt) {
    GameDir dir;
    dir.install_record(pet([](Record&) {}).lines());
    dir.write("speed.txt", "1\r\n");
    dir.write("long.txt", "key SPACE\nwait 100000\n");
    int pid = testing_support::start_program(
        dir, {testing_support::bin_path("nuppel"), "--headless", "--start", kNoon, "--script",
              (dir.home() / "long.txt").string(), "--timeout", "100000"});
    ASSERT_GT(pid, 0);
    // The first save of the care loop puts a save number after the twelve lines.
    testing_support::wait_until(
        [&] { return testing_support::save_number_of(dir.read_root("nuppel.npl")) >= 0; }, 60);
    ASSERT_GE(testing_support::save_number_of(dir.read_root("nuppel.npl")), 0)
        << dir.read("stderr.txt");
    Looked text = look(dir.home(), false);
    kill(pid, SIGTERM);
    testing_support::wait_program(pid);
    EXPECT_EQ(text.status, 0) << text.out;
    EXPECT_TRUE(has(text.out, "Das Nuppelchen lebt")) << text.out;
}

// ------------------------------------------------- the days ahead

struct AheadCase {
    const char* name;
    const char* saved_date;
    const char* look_at;  // the moment of --status
    int neglect;
    // Days after the look at which a start is tried.
    std::vector<int> days;
    std::vector<std::string> starts;  // the same days as --start texts
};
void PrintTo(const AheadCase& c, std::ostream* os) {
    *os << c.name;
}

const AheadCase AHEAD[] = {
    {"saved_today",
     "12-20-2026",
     kNoon,
     18,
     {3, 4, 10, 14, 15},
     {"2026-12-23 12:00:00", "2026-12-24 12:00:00", "2026-12-30 12:00:00", "2027-01-03 12:00:00",
      "2027-01-04 12:00:00"}},
    // Away already: the days already gone count into the gap.
    {"away_two_days",
     "12-18-2026",
     kNoon,
     10,
     {1, 2, 5, 6},
     {"2026-12-21 12:00:00", "2026-12-22 12:00:00", "2026-12-25 12:00:00", "2026-12-26 12:00:00"}},
    // The catch-up's February has 28 days in every year: in a leap year the
    // days over its end count one short.
    {"leap_february",
     "02-27-2028",
     "2028-02-27 12:00:00",
     0,
     {2, 3, 4},
     {"2028-02-29 12:00:00", "2028-03-01 12:00:00", "2028-03-02 12:00:00"}},
};

class PetStatusAhead : public testing::TestWithParam<AheadCase> {};

// "neglect":N of the day in the JSON's stay_away; -1 when it is not there.
int forecast_for(const std::string& json, int days) {
    std::string key = "{\"days\":" + std::to_string(days) + ",\"neglect\":";
    std::size_t at = json.find(key);
    return at == std::string::npos ? -1 : std::stoi(json.substr(at + key.size()));
}

TEST_P(PetStatusAhead, IsWhatAStartThatManyDaysLaterFinds) {
    const AheadCase& c = GetParam();
    Record r = pet([&](Record& p) {
        p.saved_date = c.saved_date;
        p.neglect = c.neglect;
    });
    GameDir looked_at;
    looked_at.install_record(r.lines());
    looked_at.write("speed.txt", "1\r\n");
    Looked json = look(looked_at.home(), true, c.look_at);
    ASSERT_EQ(json.status, 0) << json.out;
    Looked text = look(looked_at.home(), false, c.look_at);
    std::size_t dies = json.out.find("\"dies_in_days\":");
    ASSERT_NE(dies, std::string::npos) << json.out;
    int dies_in = std::stoi(json.out.substr(dies + 15));

    for (std::size_t i = 0; i < c.days.size(); ++i) {
        int days = c.days[i];
        int forecast = forecast_for(json.out, days);
        ASSERT_GE(forecast, 0) << days << " days:\n" << json.out;
        GameDir later;
        later.install_record(r.lines());
        later.write("speed.txt", "1\r\n");
        Outcome o =
            run_nuppel(later, "key SPACE\nwait 3\nkey n\nwait 1\nkey ESC\nwait 5\n", c.starts[i]);
        ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
        auto saved = record_lines(later);
        ASSERT_EQ(saved.size(), 12u);
        bool dead = saved[0] == "\"ja\"";
        EXPECT_EQ(dead, days >= dies_in) << days << " days";
        // The start charges one more point for leaving the pet awake.
        EXPECT_EQ(std::stoi(saved[4]), forecast + 1) << days << " days";
        std::string said = days >= dies_in ? "in " + std::to_string(days) + " Tagen tot"
                                           : " " + std::to_string(forecast) + " (+";
        if (days == dies_in || i == 0) {
            EXPECT_TRUE(has(text.out, said)) << said << "\n" << text.out;
        }
    }
    std::string told = "Left alone, the pet dies after " + std::to_string(dies_in) + " days away.";
    EXPECT_TRUE(has(text.out, told)) << told << "\n" << text.out;
}

INSTANTIATE_TEST_SUITE_P(Days, PetStatusAhead, testing::ValuesIn(AHEAD),
                         testing_support::NameField());

// ------------------------------------------------- the command line

TEST(PetStatus, RefusesWhatWouldStartAGame) {
    GameDir dir;
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--headless"},
                                                  {"--script", "x"},
                                                  {"--kept"},
                                                  {"--record", "r"}}) {
        std::vector<std::string> argv = {testing_support::bin_path("nuppel"), "--status"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        auto r = testing_support::run_tool(argv, {"NUPPEL_HOME=" + dir.home().string()});
        EXPECT_EQ(r.status, 2) << extra[0] << ": " << r.out;
    }
    auto r = testing_support::run_tool({testing_support::bin_path("nuppel"), "--json"},
                                       {"NUPPEL_HOME=" + dir.home().string()});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(everything_in(dir.home()).empty()) << "nothing was made";
}

}  // namespace
