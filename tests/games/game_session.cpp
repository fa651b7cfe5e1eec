/*
 * Turns a plan of keys and screenshots into a script for a headless run, and reads the results
 * back. Callers collect events in a Script; a GameRun sets up the pet's record and speed, plays
 * the script in its constructor, and keeps the outcome for the lookups. open_menu and open_game
 * add keys to the caller's Script and return the moment from which later events are timed. Frame
 * numbers link the two sides: watch puts them in screenshot names, and frame asks for the same
 * names.
 */
#include "tests/games/game_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace games_testing {

using namespace testing_support;

namespace {
constexpr double RETRACE_HZ = 70.086;
// Well after a step's drawing, well before the next retrace.
constexpr double INSIDE_FRAME_S = 0.007;

std::string fixed6(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}
}  // namespace

// Cut to whole nanoseconds: frame 1 starts at 0.014268184 s, not 0.0142681848.
double frame_s(long k) {
    return std::floor(static_cast<double>(k) * 1e9 / RETRACE_HZ) / 1e9;
}

long frame_at(double t_s) {
    // The product is just a first guess; because frame_s rounds down, a time exactly on a start
    // can come out one too low. For 0.014268184 the guess is 0, and the first loop lifts it to 1.
    long k = static_cast<long>(std::floor(t_s * RETRACE_HZ));
    while (frame_s(k + 1) <= t_s) ++k;
    while (k > 0 && frame_s(k) > t_s) --k;
    return k;
}

double inside_frame(long k) {
    return frame_s(k) + INSIDE_FRAME_S;
}

Script& Script::key(double at_s, const std::string& k) {
    events_.push_back({at_s, "key " + k});
    last_s_ = std::max(last_s_, at_s);
    return *this;
}

Script& Script::shot(double at_s, const std::string& name) {
    events_.push_back({at_s, "shot " + name});
    last_s_ = std::max(last_s_, at_s);
    return *this;
}

Script& Script::watch(double from_s, double to_s, const std::string& prefix) {
    for (long k = frame_at(from_s); inside_frame(k) <= to_s; ++k) {
        // The first frame is left out when `from_s` falls more than 7 ms into it.
        if (inside_frame(k) >= from_s) shot(inside_frame(k), prefix + "-" + std::to_string(k));
    }
    return *this;
}

std::string Script::text() const {
    std::vector<Event> sorted = events_;
    // Stable, so events given the same moment stay in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Event& a, const Event& b) { return a.at_s < b.at_s; });
    std::string out;
    // Whole microseconds, as the script counts them, so that no rounding
    // builds up over a long run.
    long long now_us = 0;
    for (const Event& e : sorted) {
        auto at_us = static_cast<long long>(std::llround(e.at_s * 1e6));
        if (at_us > now_us) {
            out += "wait " + fixed6(static_cast<double>(at_us - now_us) / 1e6) + "\n";
            now_us = at_us;
        }
        out += e.step + "\n";
    }
    return out;
}

namespace {
constexpr double LOOK_EVERY_S = 0.1;
constexpr double MENU_WITHIN_S = 40;
}  // namespace

double open_menu(const Pet& pet, Script& s) {
    s.key(1, "x").key(1.01, "2");
    // The screenshots go into a copy, so the caller's script gains just the two keys.
    Script probe = s;
    for (double t = 1.5; t < MENU_WITHIN_S; t += LOOK_EVERY_S) probe.shot(t, "menu-" + fixed6(t));
    GameRun run(pet, probe, MENU_WITHIN_S);
    // Must repeat the additions of the loop above exactly, as the names are made from t.
    for (double t = 1.5; t < MENU_WITHIN_S; t += LOOK_EVERY_S) {
        auto img = run.outcome.shot("menu-" + fixed6(t));
        if (img.width == 320 && trimmed_row(img, 2) == "S P I E L E" && ink(img, 8, 6) == 4)
            return t;
    }
    ADD_FAILURE() << "the games menu never came";
    return MENU_WITHIN_S;
}

double open_game(const Pet& pet, Script& s, int downs, const std::string& past_instructions) {
    double t = open_menu(pet, s);
    for (int i = 0; i < downs; ++i) s.key(t += 0.01, "DOWN");
    s.key(t += 0.01, "ENTER");
    s.key(t += 0.01, past_instructions);
    return t;
}

GameRun::GameRun(const Pet& pet, const Script& script, double stop_s, const std::string& speed) {
    Record r;
    r.age_days = pet.age_days;
    r.satiety = pet.satiety;
    r.happiness = pet.happiness;
    r.sickness = pet.sickness;
    // Record and speed must be in the directory before run_nuppel plays the game there.
    dir.install_record(r.lines());
    dir.write("speed.txt", speed + "\r\n");
    std::vector<std::string> extra;
    if (stop_s > 0) extra = {"--timeout", fixed6(stop_s)};
    outcome = run_nuppel(dir, script.text(), pet.start, extra);
}

pc::IndexedImage GameRun::shot(const std::string& name) const {
    pc::IndexedImage img = outcome.shot(name);
    // A missing image fails the test, yet a full-size one of colour 255 is returned so that later
    // reads stay in range.
    if (img.width != 320 || img.height != 200) {
        ADD_FAILURE() << "no screenshot " << name;
        img.width = 320;
        img.height = 200;
        img.pixels.assign(64000, 255);
    }
    return img;
}

pc::IndexedImage GameRun::frame(long k, const std::string& prefix) const {
    return outcome.shot(prefix + "-" + std::to_string(k));
}

int GameRun::saved(int field) const {
    auto lines = record_lines(dir);
    if (field < 0 || static_cast<std::size_t>(field) >= lines.size()) return -999;
    return static_cast<int>(std::lround(std::stod(lines[static_cast<std::size_t>(field)])));
}

std::vector<Tone> GameRun::tones_between(double from_s, double to_s) const {
    std::vector<Tone> out;
    for (const Tone& t : outcome.tones) {
        // The end is exclusive, so a tone on the border of two adjoining windows counts once;
        // entries of frequency 0 are dropped.
        if (t.start_s >= from_s && t.start_s < to_s && t.freq_hz > 0) out.push_back(t);
    }
    return out;
}

int at(const pc::IndexedImage& img, int x, int y) {
    // -1 is no pixel's colour, so an empty image can be read like any other.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return -1;
    return img.pixels[static_cast<std::size_t>(y * img.width + x)];
}

int count(const pc::IndexedImage& img, int colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) n += at(img, x, y) == colour;
    }
    return n;
}

int ink(const pc::IndexedImage& img, int row, int col) {
    int found = -1;
    // Rows and columns count from 1: row 8, column 6 covers y 56 to 63 and x 40 to 47.
    for (int y = (row - 1) * 8; y < row * 8; ++y) {
        for (int x = (col - 1) * 8; x < col * 8; ++x) {
            int v = at(img, x, y);
            if (v == 0) continue;
            if (found >= 0 && v != found) return -2;
            found = v;
        }
    }
    return found;
}

std::string trimmed_row(const pc::IndexedImage& img, int row) {
    std::string s = text_row(img, row);
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

bool is_note(const Tone& t, double freq_hz) {
    return std::abs(t.freq_hz - freq_hz) < 1.0;
}

}  // namespace games_testing
