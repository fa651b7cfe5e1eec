// Playing the games as a player does: a pet in a prepared record, keys at
// chosen moments of machine time, screenshots and notes read back. A player
// who reacts to what is on the screen is a run watched once ("probe"), then
// run again with the keys the watching called for; a headless run with the
// same keys at the same moments plays the same game, so the second run sees
// what the first one showed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace games_testing {

using testing_support::text_row;
using testing_support::Tone;

// The display's frames: frame k starts at k / 70.086 s of machine time.
double frame_s(long k);
long frame_at(double t_s);
// A moment inside frame k, after the step of that frame has drawn and while
// it waits for the next retrace; a key sent then is read by the next step.
double inside_frame(long k);

struct Pet {
    int age_days = 7;
    int satiety = 5;
    int happiness = 2;
    double sickness = 0;
    // When the player starts the game.
    std::string start = "2026-12-23 10:00:00";
};

// Keys and screenshots at moments of machine time, in any order.
class Script {
  public:
    Script& key(double at_s, const std::string& k);
    Script& shot(double at_s, const std::string& name);
    // A screenshot inside every frame from `from_s` to `to_s`, named
    // PREFIX-FRAME.
    Script& watch(double from_s, double to_s, const std::string& prefix = "f");
    double last_s() const { return last_s_; }
    std::string text() const;

  private:
    struct Event {
        double at_s;
        std::string step;
    };
    std::vector<Event> events_;
    double last_s_ = 0;
};

// The longest screen wipe at speed 1000, and a little more.
inline constexpr double WIPE_S = 2.5;
// A game's own screen is up this long after the key that leaves its
// instructions: the wipe before the instructions and the one after them.
inline constexpr double GAME_READY_AFTER_S = 2 * WIPE_S + 0.5;

// The player ends the title with a key and asks for the games at once; the
// keys wait while the title ends and the pet greets. Watches the screen for
// the menu and returns the first moment it is seen with its star.
double open_menu(const Pet& pet, Script& s);
// Then the star `downs` rows down, Enter, and `past_instructions` for the
// game's instructions, all typed ahead. Returns the moment of that last key.
double open_game(const Pet& pet, Script& s, int downs, const std::string& past_instructions = "x");

struct GameRun {
    testing_support::GameDir dir;
    testing_support::Outcome outcome;
    // The pet in a fresh game directory, the script, and a stop once the
    // script is used up: at `stop_s` (a watched run that needs no ending) or,
    // when `stop_s` is 0, by the game's own ending the script brings.
    GameRun(const Pet& pet, const Script& script, double stop_s = 0,
            const std::string& speed = "1000");
    pc::IndexedImage shot(const std::string& name) const;
    // A watched frame; an empty image when the run had ended by then.
    pc::IndexedImage frame(long k, const std::string& prefix = "f") const;
    // Fields of the saved record: 2 happiness, 3 satiety.
    int saved(int field) const;
    std::vector<Tone> tones_between(double from_s, double to_s) const;
};

// Screen reading.
int at(const pc::IndexedImage& img, int x, int y);
int count(const pc::IndexedImage& img, int colour, int x1, int y1, int x2, int y2);
// The one colour a text cell is drawn in besides black; -1 when none, -2
// when mixed.
int ink(const pc::IndexedImage& img, int row, int col);
// Text row `row`, blanks at both ends removed.
std::string trimmed_row(const pc::IndexedImage& img, int row);

// A note of the log is this one (within a hertz).
bool is_note(const Tone& t, double freq_hz);
inline constexpr double C1_HZ = 65.406;
inline constexpr double C2_HZ = 130.813;
inline constexpr double D2_HZ = 146.832;
inline constexpr double C3_HZ = 261.626;

}  // namespace games_testing
