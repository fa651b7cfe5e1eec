// nuppel --record DIR: a run of the game kept so that it can be played again
// exactly. DIR/start holds the files the run started from, DIR/script.txt
// the keys as they reached the keyboard buffer in the headless script
// language, DIR/end the files the run wrote and DIR/sound.txt its notes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/frontends/recording/game_files.h"
#include "platform/machine.h"

namespace pc {

class Recording {
  public:
    // Opens the recording in `dir` (new, or an empty folder) and copies the
    // start files from the game directory `game_dir` into it, before the
    // run reads anything (and after it holds the game directory's lock).
    // nullptr with a reason, and nothing left in `dir`.
    static std::unique_ptr<Recording> begin(const std::string& dir, const std::string& game_dir,
                                            std::string* error);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // The frontend the run plays on, with everything that reaches the
    // machine through it written down.
    std::unique_ptr<Frontend> wrap(std::unique_ptr<Frontend> inner);
    // After the run, the frontend closed: the files it wrote go to end/.
    // false with a reason.
    // A write to the script or the notes failed (a full disk): the
    // recording is incomplete, and finish() says so.
    bool finish(std::int64_t end_us, std::string* error);
    // The run never started (its frontend could not open): everything the
    // recording put into its folder goes again, and a folder it made too.
    void abandon();

    // A step of the script at machine time `at_us`, after a wait from the
    // step before.
    void step(std::int64_t at_us, const std::string& text);
    void comment(const std::string& text);
    // A picture the player took, kept in end/ as NAME.png beside the
    // files, wherever on the computer it went.
    void picture(const std::string& name, const std::string& path);
    void sound(const std::string& line);

  private:
    Recording() = default;

    std::string dir_;
    std::string game_dir_;
    DirectoryStamps before_;
    std::vector<std::pair<std::string, std::string>> pictures_;  // name, path
    std::FILE* script_ = nullptr;
    std::FILE* sound_ = nullptr;
    std::int64_t last_step_us_ = 0;
    bool made_dir_ = false;
    int write_errno_ = 0;  // the first failed write to the script or the notes
    void wrote(bool ok);
};

// Whether `dir` may take a recording (it is new, or an empty folder), and
// why not; nothing is made.
bool recording_folder_usable(const std::string& dir, std::string* error);

// The line of a recorded script that names the machine clock's start.
inline constexpr const char* RECORDED_START = "# start ";
// The line that names the machine time at which the recorded run ended.
inline constexpr const char* RECORDED_END = "# end ";
// How each printed page went, in their order: "# printer printed", "kept"
// (refused and kept as a file) or "lost".
inline constexpr const char* RECORDED_PAGE = "# printer ";
// The line that names the game directory the run played in: the path file
// holds it, and a replay plays elsewhere.
inline constexpr const char* RECORDED_GAME_DIR = "# game directory ";

// Machine time as the end line gives it: seconds to the microsecond.
std::string end_text(std::int64_t end_us);
// "printed", "kept" or "lost", as the script names them.
const char* page_outcome_name(PrintOutcome outcome);

}  // namespace pc
