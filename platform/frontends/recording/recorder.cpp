#include "platform/frontends/recording/recorder.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/devices/calendar.h"
#include "platform/devices/error_text.h"
#include "platform/devices/files.h"
#include "platform/frontends/script.h"
#include "platform/frontends/sound_log.h"

#ifndef NUPPEL_VERSION
#define NUPPEL_VERSION "0"
#endif

namespace pc {
namespace {

namespace fs = std::filesystem;

// A picture of 1600x1200 as the window writes it stays far below this.
constexpr std::size_t MAX_PICTURE_BYTES = 16 * 1024 * 1024;
constexpr std::int64_t NS_PER_US = 1000;

bool on_whole_microsecond(const Machine& m) {
    return m.now_ns() % NS_PER_US == 0;
}

// "YYYY-MM-DD HH:MM:SS", local time, as --start takes it.
std::string start_text(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The frontend a recorded run plays on. A script can only name whole
// microseconds of machine time, so the frontend underneath is called only
// at those: a tick that falls between two is passed on at the next one,
// less than a microsecond later, and what the player did in it (keys, a
// picture, a closed window) happens there, where the replay does it too.
// The calendar runs on machine time from a whole second, as in a headless
// run started there; it never steps ahead to the wall clock, which no
// script could repeat.
class RecorderFrontend : public Frontend {
  public:
    RecorderFrontend(std::unique_ptr<Frontend> inner, Recording& rec, double epoch)
        : inner_(std::move(inner)), rec_(rec), epoch_(epoch) {}
    ~RecorderFrontend() override = default;

    void tick(Machine& m) override {
        if (!on_whole_microsecond(m)) {
            due_us_ = m.now_ns() / NS_PER_US + 1;
            return;
        }
        due_us_ = INT64_MAX;
        const int before = m.keyboard.size();
        inner_->tick(m);
        // Nothing reads the buffer during a tick: the keys behind the ones
        // that were waiting are the ones that came now. They go round the
        // ring once to be read and stay in their order.
        const int now_waiting = m.keyboard.size();
        for (int i = 0; i < now_waiting; ++i) {
            KeyPress k;
            m.keyboard.pop(k);
            m.keyboard.push(k);
            if (i >= before) rec_.step(m.now_us(), "key " + script_key_name(k));
        }
    }
    std::int64_t next_event_us() const override {
        return std::min(inner_->next_event_us(), due_us_);
    }
    void tone(const Tone& t) override {
        rec_.sound(sound_log_line(t));
        inner_->tone(t);
    }
    double start_epoch_seconds() const override { return epoch_; }
    bool may_stop_now(const Machine& m) override {
        if (!on_whole_microsecond(m)) {
            due_us_ = m.now_ns() / NS_PER_US + 1;
            return false;
        }
        if (!inner_->may_stop_now(m)) return false;
        rec_.step(m.now_us(), "stop");
        return true;
    }
    void page_finished(PrintOutcome outcome) override {
        rec_.comment(std::string(RECORDED_PAGE).substr(2) + page_outcome_name(outcome));
        inner_->page_finished(outcome);
    }
    std::optional<PrintOutcome> page_outcome_to_repeat() override {
        return inner_->page_outcome_to_repeat();
    }
    void screenshot_saved(const std::string& name, const std::string& path) override {
        rec_.step(machine().now_us(), "shot " + name);
        rec_.picture(name, path);
    }
    bool notice(const std::string& text) override { return inner_->notice(text); }
    std::optional<bool> print_page(const std::string& page, std::string* why) override {
        return inner_->print_page(page, why);
    }
    void keepsake_saved(const std::string& name) override { inner_->keepsake_saved(name); }
    void close() override { inner_->close(); }

  private:
    std::unique_ptr<Frontend> inner_;
    Recording& rec_;
    double epoch_;
    std::int64_t due_us_ = INT64_MAX;
};

}  // namespace

bool recording_folder_usable(const std::string& dir, std::string* error) {
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec)) {
            *error = dir + " ist kein Ordner";
            return false;
        }
        if (!fs::is_empty(dir, ec)) {
            *error = dir + " ist nicht leer; eine Aufnahme braucht einen Ordner für sich";
            return false;
        }
    }
    return true;
}

const char* page_outcome_name(PrintOutcome outcome) {
    switch (outcome) {
        case PrintOutcome::printed:
            return "printed";
        case PrintOutcome::kept:
            return "kept";
        case PrintOutcome::lost:
            return "lost";
    }
    return "lost";
}

std::unique_ptr<Recording> Recording::begin(const std::string& dir, const std::string& game_dir,
                                            std::string* error) {
    std::error_code ec;
    const bool existed = fs::exists(dir, ec);
    if (!recording_folder_usable(dir, error) || !make_dirs(dir, error)) return nullptr;
    std::unique_ptr<Recording> rec(new Recording());
    rec->dir_ = dir;
    rec->game_dir_ = game_dir;
    rec->made_dir_ = !existed;
    rec->before_ = stamp_game_files(game_dir);
    auto open = [&](const std::string& name, std::FILE** into) {
        std::string path = dir + "/" + name;
        *into = std::fopen(path.c_str(), "wx");
        if (*into == nullptr) *error = path + ": " + error_text(errno);
        return *into != nullptr;
    };
    if (!make_dirs(dir + "/start", error) || !copy_start_files(game_dir, dir + "/start", error) ||
        !open("script.txt", &rec->script_) || !open("sound.txt", &rec->sound_)) {
        rec->abandon();
        return nullptr;
    }
    return rec;
}

Recording::~Recording() {
    if (script_ != nullptr) std::fclose(script_);
    if (sound_ != nullptr) std::fclose(sound_);
}

void Recording::abandon() {
    for (std::FILE** f : {&script_, &sound_}) {
        if (*f != nullptr) std::fclose(*f);
        *f = nullptr;
    }
    // Only what begin() put there: the folder was new or empty.
    std::error_code ec;
    for (const char* name : {"start", "end", "script.txt", "sound.txt"}) {
        fs::remove_all(fs::path(dir_) / name, ec);
    }
    if (made_dir_) fs::remove(dir_, ec);
}

void Recording::wrote(bool ok) {
    if (!ok && write_errno_ == 0) write_errno_ = errno != 0 ? errno : EIO;
}

std::unique_ptr<Frontend> Recording::wrap(std::unique_ptr<Frontend> inner) {
    // A whole second, and the one that --start reads back from the text.
    auto whole = static_cast<std::time_t>(std::floor(inner->start_epoch_seconds()));
    std::string start = start_text(whole);
    double epoch = static_cast<double>(whole);
    if (double parsed = 0; parse_start_time(start, &parsed)) epoch = parsed;
    comment("nuppel " NUPPEL_VERSION " --record: keys, pictures and stops of one run");
    comment(std::string(RECORDED_START).substr(2) + start);
    comment(std::string(RECORDED_GAME_DIR).substr(2) + game_dir_);
    return std::make_unique<RecorderFrontend>(std::move(inner), *this, epoch);
}

void Recording::step(std::int64_t at_us, const std::string& text) {
    if (script_ == nullptr) return;
    std::int64_t wait = at_us - last_step_us_;
    if (wait > 0) {
        wrote(std::fprintf(script_, "wait %" PRId64 ".%06" PRId64 "\n", wait / 1'000'000,
                           wait % 1'000'000) >= 0);
        last_step_us_ = at_us;
    }
    wrote(std::fprintf(script_, "%s\n", text.c_str()) >= 0);
    // Line by line, so that a run that crashes leaves its keys up to there.
    wrote(std::fflush(script_) == 0);
}

void Recording::comment(const std::string& text) {
    if (script_ == nullptr) return;
    wrote(std::fprintf(script_, "# %s\n", text.c_str()) >= 0);
    wrote(std::fflush(script_) == 0);
}

void Recording::sound(const std::string& line) {
    if (sound_ != nullptr) wrote(std::fputs(line.c_str(), sound_) >= 0);
}

std::string end_text(std::int64_t end_us) {
    char end[64];
    std::snprintf(end, sizeof end, "%" PRId64 ".%06" PRId64, end_us / 1'000'000,
                  end_us % 1'000'000);
    return end;
}

bool Recording::finish(std::int64_t end_us, std::string* error) {
    // The notes first: a recording that lost any of them names no end, so
    // that its replay calls it incomplete.
    if (sound_ != nullptr) wrote(std::fclose(sound_) == 0);
    sound_ = nullptr;
    if (write_errno_ == 0) comment(std::string(RECORDED_END).substr(2) + end_text(end_us));
    if (script_ != nullptr) wrote(std::fclose(script_) == 0);
    script_ = nullptr;
    if (write_errno_ != 0) {
        *error = dir_ + ": " + error_text(write_errno_) + "; die Aufnahme ist unvollständig";
        return false;
    }
    if (!make_dirs(dir_ + "/end", error)) return false;
    if (!copy_files(written_since(before_, game_dir_), game_dir_, dir_ + "/end", error)) {
        return false;
    }
    for (const auto& [name, path] : pictures_) {
        auto bytes = read_host_file(path, MAX_PICTURE_BYTES);
        std::string where = dir_ + "/end/" + name + ".png";
        if (!bytes || !write_host_file_atomic(where, *bytes, error)) {
            if (!bytes) *error = path + ": " + error_text(errno);
            return false;
        }
    }
    return true;
}

void Recording::picture(const std::string& name, const std::string& path) {
    pictures_.emplace_back(name, path);
}

}  // namespace pc
