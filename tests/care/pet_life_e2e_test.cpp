// Whole runs of the game with scripted keys and start dates, read back from
// the saved record and the sound log. Most runs use speed 1, so the title,
// the greeting and every message take a fraction of a second and the care
// loop is running from the first second on; the scripted key times are
// then the times the loop sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "care/pet_state.h"
#include "colours/colours.h"
#include "tests/care/jingle.h"
#include "tests/support/headless_run.h"

namespace {

using testing_support::GameDir;
using testing_support::Outcome;
using testing_support::Record;
using testing_support::record_lines;
using testing_support::run_nuppel;

// Steps at absolute seconds of machine time; the title is passed at once.
class Script {
  public:
    Script() { text_ = "key SPACE\n"; }
    Script& key(double at, const std::string& k) { return step(at, "key " + k); }
    Script& shot(double at, const std::string& name) { return step(at, "shot " + name); }
    std::string text() const { return text_ + "wait 5\n"; }

  private:
    Script& step(double at, const std::string& s) {
        std::ostringstream w;
        w << "wait " << std::max(0.0, at - t_) << "\n" << s << "\n";
        text_ += w.str();
        t_ = std::max(t_, at);
        return *this;
    }
    std::string text_;
    double t_ = 0;
};

// The saved record as numbers where it holds numbers.
struct Saved {
    std::vector<std::string> lines;
    double num(int field) const { return std::stod(lines.at(std::size_t(field - 1))); }
    std::string text(int field) const { return lines.at(std::size_t(field - 1)); }
    int age() const { return int(num(2)); }
    int happiness() const { return int(num(3)); }
    int satiety() const { return int(num(4)); }
    int neglect() const { return int(num(5)); }
    int weight() const { return int(num(8)); }
    double sickness() const { return num(9); }
};

// Runs the game once on a record, at speed 1 unless told otherwise.
Saved play(GameDir& dir, const Record& rec, const Script& script,
           const std::string& start = "2026-12-23 10:00:00", Outcome* outcome = nullptr,
           const std::string& speed = "1") {
    dir.install_record(rec.lines());
    dir.write("speed.txt", speed + "\r\n");
    Outcome o = run_nuppel(dir, script.text(), start);
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    Saved s{record_lines(dir)};
    EXPECT_EQ(s.lines.size(), 12u);
    if (outcome != nullptr) *outcome = o;
    return s;
}

// Starts the game once more on what the last run left.
Saved play_on(GameDir& dir, const Script& script, const std::string& start) {
    Outcome o = run_nuppel(dir, script.text(), start);
    EXPECT_EQ(o.exit_status, 0) << o.stderr_text;
    return Saved{record_lines(dir)};
}

std::vector<care_testing::Played> played(const Outcome& o) {
    std::vector<care_testing::Played> p;
    for (const auto& t : o.tones) p.push_back({t.start_s, t.freq_hz});
    return p;
}

Record pet_with(int satiety) {
    Record r;
    r.satiety = satiety;
    return r;
}

// Leaving a pet that is awake costs one more point at the end of the run.
constexpr int LEAVING_AWAKE = 1;

TEST(PetLife, FiveFeedingsFillThePetAndTheSixthIsRefused) {
    GameDir dir;
    Script s;
    for (int i = 0; i < 5; ++i) s.key(2 + i, "1");
    s.key(8, "1").key(9, "ESC");
    Saved saved = play(dir, pet_with(0), s);
    EXPECT_EQ(saved.satiety(), 5);
    EXPECT_EQ(saved.weight(), 20 + 50);
    EXPECT_EQ(saved.happiness(), 2 - 1);
    EXPECT_EQ(saved.neglect(), 1 + LEAVING_AWAKE);
}

TEST(PetLife, DroppingsComeEveryTwentySecondsWhileThePetIsWellFed) {
    GameDir dir;
    Record rec = pet_with(0);
    rec.age_days = 40;  // stands the dirt and the sleepiness without falling ill
    Script s;
    for (int i = 0; i < 5; ++i) s.key(2 + i, "1");  // the fourth, at 5 s, passes 3
    s.key(130, "ESC");
    Outcome o;
    Saved saved = play(dir, rec, s, "2026-12-23 10:00:00", &o);

    auto jingles = care_testing::jingle_starts(played(o));
    ASSERT_EQ(jingles.size(), 4u);
    EXPECT_GT(jingles[0] - 5, 20);
    EXPECT_LT(jingles[0] - 5, 21.5);
    for (std::size_t i = 1; i < jingles.size(); ++i) {
        EXPECT_GT(jingles[i] - jingles[i - 1], 20);
        EXPECT_LT(jingles[i] - jingles[i - 1], 21.5);
    }
    // The first sound after the first jingle is the complaint about the dirt.
    auto after = std::find_if(o.tones.begin(), o.tones.end(),
                              [&](const auto& t) { return t.start_s > jingles[0] + 1; });
    ASSERT_NE(after, o.tones.end());
    EXPECT_GT(after->start_s - jingles[0], 15);
    EXPECT_LT(after->start_s - jingles[0], 16);

    // Every second dropping costs a food unit: 5 becomes 3 after four.
    EXPECT_EQ(saved.satiety(), 3);
    EXPECT_EQ(saved.weight(), 20 + 50 - 4 * 5);
    EXPECT_EQ(saved.num(10), FLAG_SET);
}

TEST(PetLife, AHungryPetComplainsEveryTenSeconds) {
    GameDir dir;
    Saved saved = play(dir, pet_with(0), Script().key(55, "ESC"));
    int complaints = 20 - saved.weight();
    EXPECT_GE(complaints, 4);
    EXPECT_LE(complaints, 5);
    EXPECT_EQ(saved.neglect(), complaints + LEAVING_AWAKE);
    EXPECT_EQ(saved.sickness(), 0) << "too hungry to be sleepy";
}

TEST(PetLife, ASleepyFedPetSleepsInTheDarkAndSleepsOnLaterThatDay) {
    GameDir dir;
    Record rec = pet_with(5);
    rec.age_days = 30;
    rec.happiness = 2;
    // Droppings at 20 and 40 s (the second costs a unit), the dirt complained
    // about at 35 and 50 s, sleepy at 60 s; the light goes off at 62 s.
    Script s;
    s.key(62, "5").key(66, "1").key(68, "3").key(70, "ESC");
    Saved saved = play(dir, rec, s);
    EXPECT_EQ(saved.num(11), FLAG_SET) << "asleep";
    EXPECT_EQ(saved.num(6), FLAG_SET) << "dark";
    EXPECT_EQ(saved.happiness(), 0) << "two keys refused in sleep";
    EXPECT_EQ(saved.neglect(), 2) << "two complaints, nothing for leaving a sleeping pet";
    EXPECT_EQ(saved.sickness(), 3) << "two about the dirt and one of sleepiness";
    std::string bedtime = saved.text(12);

    // Three hours later it sleeps on, and its bedtime is kept.
    Saved later = play_on(dir, Script().key(3, "ESC"), "2026-12-23 13:30:00");
    EXPECT_EQ(later.num(11), FLAG_SET);
    EXPECT_EQ(later.text(12), bedtime);
    EXPECT_EQ(later.neglect(), 2);

    // Four hours after bedtime it is awake.
    Saved woken = play_on(dir, Script().key(3, "ESC"), "2026-12-23 14:05:00");
    EXPECT_EQ(woken.num(11), FLAG_CLEAR);
    EXPECT_EQ(woken.num(6), FLAG_CLEAR);
    EXPECT_EQ(woken.neglect(), 2 + LEAVING_AWAKE);
}

TEST(PetLife, DarkTooEarlyBringsAComplaintEveryFiveSeconds) {
    GameDir dir;
    Saved saved = play(dir, pet_with(3), Script().key(3, "5").key(30, "ESC"));
    EXPECT_GE(saved.sickness(), 4);
    EXPECT_LE(saved.sickness(), 6);
    EXPECT_EQ(saved.num(11), FLAG_CLEAR) << "not asleep";
    EXPECT_EQ(saved.neglect(), LEAVING_AWAKE);
}

struct CapCase {
    const char* name;
    int satiety;
    double sickness;
    int neglect;
    int saved_neglect;
};

// The loop stops at 58 for illness and 59 for the rest; only leaving adds
// the point that kills.
const CapCase CAP_CASES[] = {
    {"ill_from_56", 3, 20, 56, 58 + LEAVING_AWAKE},
    {"hungry_from_58", 0, 0, 58, 59 + LEAVING_AWAKE},
};

class NeglectLimit : public testing::TestWithParam<CapCase> {};

TEST_P(NeglectLimit, TheLoopStopsShortOfDeath) {
    const CapCase& c = GetParam();
    GameDir dir;
    Record rec = pet_with(c.satiety);
    rec.sickness = c.sickness;
    rec.neglect = c.neglect;
    Saved saved = play(dir, rec, Script().key(35, "ESC"));
    EXPECT_EQ(saved.neglect(), c.saved_neglect);
}

INSTANTIATE_TEST_SUITE_P(Limits, NeglectLimit, testing::ValuesIn(CAP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct DaysCase {
    const char* name;
    const char* saved_date;
    const char* start;
    int age, satiety, happiness, neglect;  // as saved after a short run
    bool dead;
};

// A pet of age 1, five food units and five hearts. Negative satiety and
// hearts are raised to 0 by the first drawing of the panel.
const DaysCase DAYS_CASES[] = {
    {"three_days", "12-10-2026", "2026-12-13 10:00:00", 4, 2, 2, 3 + 1, false},
    {"into_february", "01-28-2027", "2027-02-02 10:00:00", 6, 0, 0, 11 + 1, false},
    {"end_of_april", "04-30-2027", "2027-05-01 10:00:00", 2, 4, 4, 1 + 1, false},
    {"new_year", "12-31-2026", "2027-01-02 10:00:00", 3, 3, 3, 2 + 1, false},
    {"november_to_january", "11-20-2026", "2027-01-05 10:00:00", 16, 0, 0, 52 + 1, false},
    {"clock_set_back", "12-20-2026", "2026-12-10 10:00:00", -9, 15, 5, -10 + 1, false},
    {"same_day_next_month", "11-05-2026", "2026-12-05 10:00:00", 1, 5, 5, 0 + 1, false},
    {"may_to_june", "05-15-2027", "2027-06-20 10:00:00", 37, 0, 0, 86 + 1, true},
    {"two_months_away", "10-04-2026", "2026-12-06 10:00:00", 1, 0, 0, 60 + 1, true},
};

class DaysAway : public testing::TestWithParam<DaysCase> {};

TEST_P(DaysAway, AreCaughtUpAtTheNextStart) {
    const DaysCase& c = GetParam();
    GameDir dir;
    Record rec = pet_with(5);
    rec.happiness = 5;
    rec.saved_date = c.saved_date;
    // A dead pet's question takes the "n"; a living one only redraws for it.
    Saved saved = play(dir, rec, Script().key(3, "n").key(4, "ESC"), c.start);
    EXPECT_EQ(saved.age(), c.age);
    EXPECT_EQ(saved.satiety(), c.satiety);
    EXPECT_EQ(saved.happiness(), c.happiness);
    EXPECT_EQ(saved.neglect(), c.neglect);
    EXPECT_EQ(saved.text(1), c.dead ? "\"ja\"" : "\"nein\"");
}

INSTANTIATE_TEST_SUITE_P(Dates, DaysAway, testing::ValuesIn(DAYS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PetLife, APetSavedAtFiftyNineDiesAndTheNextStartHatchesANewOne) {
    GameDir dir;
    Record rec = pet_with(3);
    rec.neglect = 59;
    rec.age_days = 12;
    Script s;
    s.shot(3, "question").key(4, "x").key(5, "N").key(6, "ESC");
    Outcome o;
    Saved dead = play(dir, rec, s, "2026-12-23 10:00:00", &o);
    pc::IndexedImage q = o.shot("question");
    ASSERT_EQ(q.width, 320);
    EXPECT_EQ(q.pixels[100 * 320 + 164], colour::BROWN) << "the cross stands where the pet was";
    // Forty letters from column 2: the last one runs on into row 23.
    std::string question = testing_support::text_row(q, 22) + testing_support::text_row(q, 23);
    EXPECT_EQ(question.substr(1, 40), "Willst du einen Grabstein printen? (y/n)");
    EXPECT_EQ(dead.text(1), "\"ja\"");
    EXPECT_FALSE(dir.exists("geboren.npl"));

    Saved born = play_on(dir, Script().key(3, "ESC"), "2026-12-24 10:00:00");
    EXPECT_EQ(born.text(1), "\"nein\"");
    EXPECT_EQ(born.age(), 0);
    EXPECT_EQ(born.neglect(), LEAVING_AWAKE);
    EXPECT_EQ(dir.read("geboren.npl"), "\"12-24-2026\"\r\n");
}

TEST(PetLife, ARunAcrossMidnightEndsNormally) {
    GameDir dir;
    // Hungry: complaints at 23:59:40 and 23:59:50; the timer they leave lies
    // ahead of the clock after midnight, so no more come.
    Saved saved = play(dir, pet_with(0), Script().key(90, "ESC"), "2026-12-23 23:59:30");
    EXPECT_EQ(saved.text(7), "\"12-24-2026\"");
    EXPECT_EQ(saved.weight(), 20 - 2);
    EXPECT_EQ(saved.neglect(), 2 + LEAVING_AWAKE);
}

}  // namespace
