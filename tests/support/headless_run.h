// Runs the real programs headless, as a player's script would, in a fresh
// game directory, and reads back what they left: files, pictures, notes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/devices/png.h"

namespace testing_support {

// Whether `part` stands anywhere in `text` (a message, a screen, a file).
inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A file's bytes, "" when it is missing; and a file written with exactly
// these bytes, its folder made where missing.
std::string slurp(const std::filesystem::path& p);
void spill(const std::filesystem::path& p, const std::string& bytes);

// A fresh game directory, removed again at the end of the test.
class GameDir {
  public:
    GameDir();
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    const std::filesystem::path& home() const { return home_; }
    std::filesystem::path root() const { return home_ / "laufwerk-c"; }
    // Files of the working directory and of the drive-root stand-in.
    void write(const std::string& name, const std::string& bytes) const;
    void write_root(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;       // "" when missing
    std::string read_root(const std::string& name) const;  // "" when missing
    bool exists(const std::string& name) const;
    // A living pet: pfad.npl and the root copy of nuppel.npl from these
    // twelve lines (CR LF added).
    void install_record(const std::vector<std::string>& lines) const;

  private:
    std::filesystem::path home_;
};

// A fresh folder that the process works in while it lives, for tests that
// run the game's code in the test program itself; the old working folder
// comes back at its end.
class WorkingFolder {
  public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    bool entered() const { return entered_; }
    const std::filesystem::path& path() const { return dir_.home(); }

  private:
    GameDir dir_;
    std::filesystem::path old_;
    bool entered_ = false;
};

// The twelve lines of a record, texts quoted: the defaults are a pet of
// age 1 that is awake, lit, clean, well and fed 2, saved on 12-23-2026 09:00:00.
struct Record {
    std::string new_pet = "nein";
    int age_days = 1, happiness = 2, satiety = 2, neglect = 0;
    int lights_out = 123;
    std::string saved_date = "12-23-2026";
    int weight = 20;
    double sickness = 0;
    int dirty = 123, asleep = 123;
    std::string saved_time = "09:00:00";
    std::vector<std::string> lines() const;
};

// The local date today as the record writes it (MM-DD-YYYY).
std::string today();
// A pet saved today at midnight: the window and the terminal run on the
// wall clock, and such a pet has no days away to be charged.
Record saved_today();
// "TZ=…": a time zone whose clock reads `seconds` before midnight now. The
// care loop saves at midnight as well as once a minute, so a game started
// in it saves that soon, not a minute into the care loop.
std::string zone_before_midnight(int seconds);

struct Tone {
    double start_s, freq_hz, duration_s;
};

struct Outcome {
    int exit_status = -1;
    std::string stderr_text;
    std::filesystem::path shots;
    std::vector<Tone> tones;
    // A screenshot taken by a "shot NAME" step; empty image when missing.
    pc::IndexedImage shot(const std::string& name) const;
};

// nuppel --headless --start START --script (the text) --shots --sound-log,
// NUPPEL_HOME = dir. Extra arguments go at the end; `program` replaces the
// built nuppel (see lone_nuppel).
Outcome run_nuppel(const GameDir& dir, const std::string& script,
                   const std::string& start = "2026-12-23 10:00:00",
                   const std::vector<std::string>& extra_args = {},
                   const std::string& program = "");
// A copy of nuppel (and its window module) in a folder of its own inside
// dir, so that its start finds no vorspann beside it; or, given its text, this executable script
// as vorspann. The copy's path.
std::string lone_nuppel(const GameDir& dir, const std::string& title_script = "");
// The same for any command line (program path first), with NUPPEL_HOME = dir.
Outcome run_program(const GameDir& dir, const std::vector<std::string>& argv);

// Starts a program in the background: NUPPEL_HOME = dir (unless `env`
// names another), no DISPLAY, `env` entries ("NAME=value", or a bare "NAME"
// to leave NAME out) on top, standard error into dir/stderr.txt. Returns its
// pid, or -1.
int start_program(const GameDir& dir, const std::vector<std::string>& argv,
                  const std::vector<std::string>& env = {});
// Waits for a started program, killing it after `guard_s` seconds (a guard
// against a hang, not a measure of speed). The exit status, or 128 + signal.
int wait_program(int pid, int guard_s = 240);

// The twelve lines of nuppel.npl in the working directory, CR LF removed
// (the save number after them left off; see pet_lines).
std::vector<std::string> record_lines(const GameDir& dir);
// The twelve lines of a record as the game saves it, without the line of
// the save number after them; any other text line by line as it stands.
std::vector<std::string> pet_lines(const std::string& record_text);
// The save number after the twelve lines; -1 when there is none.
long long save_number_of(const std::string& record_text);

// The characters on text row `row` (1-25) of a screenshot, read back through
// the font: a cell whose pixels match a glyph in any single colour gives that
// character (UTF-8), an empty cell a blank, anything else '~'.
std::string text_row(const pc::IndexedImage& img, int row);

std::string bin_path(const std::string& program);

}  // namespace testing_support
