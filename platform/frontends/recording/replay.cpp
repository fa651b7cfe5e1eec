#include "platform/frontends/recording/replay.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "platform/devices/files.h"
#include "platform/frontends/recording/compare.h"
#include "platform/frontends/recording/game_files.h"
#include "platform/frontends/recording/recorded_script.h"
#include "platform/frontends/recording/recorder.h"
#include "platform/frontends/recording/watch.h"
#include "platform/frontends/script.h"
#include "platform/pc.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t MAX_COMPARED_BYTES = MAX_WRITTEN_FILE_BYTES;
// Without a recorded end (the recording was cut off): this long past the
// last step.
constexpr double OPEN_END_S = 3600;
constexpr int TIMED_OUT = 3;

struct Recorded : RecordedScript {
    std::string script_path;
};

bool read_recording(const std::string& dir, Recorded* r, std::string* error) {
    r->script_path = dir + "/script.txt";
    bool missing = false;
    auto text = read_file_below(dir, "script.txt", MAX_SCRIPT_BYTES, error, &missing);
    if (!text) {
        *error = missing ? dir + ": keine Aufnahme (script.txt fehlt)"
                         : "keine lesbare Aufnahme: " + *error;
        return false;
    }
    std::string why;
    if (!parse_recorded_script(*text, r, &why)) {
        *error = r->script_path + ": " + why;
        return false;
    }
    // An empty start/ or end/ may be missing (a first start in an empty
    // game directory; a copy that keeps no empty folders), the notes not.
    if (!read_file_below(dir, "sound.txt", MAX_COMPARED_BYTES, error, &missing)) {
        *error = (missing ? "unvollständige Aufnahme: " : "keine lesbare Aufnahme: ") + *error;
        return false;
    }
    return true;
}

// A folder of the replay's own, removed when it goes.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string tmpl = (base / "nuppel-wiedergabe-XXXXXX").string();
        if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~ScratchFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A file of the recording, or one the replay wrote, read without following
// a link anywhere below `base`: what a recording holds is never more than
// its own files.
std::optional<std::string> file_text(const std::string& base, const std::string& name) {
    std::string why;
    return read_file_below(base, name, MAX_COMPARED_BYTES, &why);
}

bool is_picture(const std::string& name) {
    return name.size() > 4 && name.substr(name.size() - 4) == ".png";
}

// The first difference between the recorded end and the replayed one, in
// the order that matters most: the pet's record, its notes, the rest.
class Comparison {
  public:
    Comparison(const std::string& recording, const std::string& home,
               std::vector<std::string> replay_wrote)
        : recording_(recording), home_(home), replay_wrote_(std::move(replay_wrote)) {}
    // Where the recorded run played: the replay's own folder stands for it
    // in what the replay wrote (the path file holds the game directory).
    void set_recorded_home(const std::string& path) { recorded_home_ = path; }
    // The pictures the player took: the window may keep other views of each
    // beside it (NAME-4x3.png), which a headless replay does not draw.
    void set_shots(std::vector<std::string> names) { shots_ = std::move(names); }

    std::optional<std::string> first_difference() {
        std::set<std::string> names;
        std::error_code ec;
        fs::path end = fs::path(recording_) / "end";
        for (fs::recursive_directory_iterator it(end, ec), stop; !ec && it != stop;
             it.increment(ec)) {
            if (it->is_regular_file(ec)) names.insert(fs::relative(it->path(), end, ec).string());
        }
        names.insert(replay_wrote_.begin(), replay_wrote_.end());

        const std::string root_copy = std::string(ROOT_STANDIN) + "/nuppel.npl";
        for (const std::string& name : {std::string("nuppel.npl"), root_copy}) {
            if (auto d = game_file(name)) return d;
            names.erase(name);
        }
        if (auto d = text_file("sound.txt", file_text(recording_, "sound.txt"),
                               read_host_file(sound_log_, MAX_COMPARED_BYTES))) {
            return d;
        }
        for (const std::string& name : names) {
            if (auto d = game_file(name)) return d;
        }
        return std::nullopt;
    }
    void set_sound_log(const std::string& path) { sound_log_ = path; }

  private:
    std::optional<std::string> game_file(const std::string& name) {
        bool wrote =
            std::find(replay_wrote_.begin(), replay_wrote_.end(), name) != replay_wrote_.end();
        std::string why;
        bool missing = false;
        auto recorded =
            read_file_below(recording_, "end/" + name, MAX_COMPARED_BYTES, &why, &missing);
        bool was_recorded = !missing;
        if (!wrote && !was_recorded) return std::nullopt;
        if (!wrote && is_view_of_a_shot(name)) return std::nullopt;
        if (!wrote) {
            return name + ": nur in der Aufnahme geschrieben";
        }
        if (!was_recorded) {
            return name + ": nur in der Wiedergabe geschrieben";
        }
        if (!recorded) return "nicht lesbar: " + why;
        return text_file(name, recorded, file_text(home_, name));
    }

    std::optional<std::string> text_file(const std::string& name, std::optional<std::string> a,
                                         std::optional<std::string> b) {
        if (!a || !b) return name + ": nicht lesbar";
        if (!recorded_home_.empty() && !is_picture(name)) *b = in_recorded_home(*b);
        auto d = is_picture(name) ? first_pixel_difference(*a, *b) : first_line_difference(*a, *b);
        if (!d) return std::nullopt;
        return name + ", " + *d;
    }

    bool is_view_of_a_shot(const std::string& name) const {
        if (!is_picture(name)) return false;
        return std::any_of(shots_.begin(), shots_.end(), [&](const std::string& shot) {
            return name.size() > shot.size() + 1 && name.compare(0, shot.size(), shot) == 0 &&
                   name[shot.size()] == '-';
        });
    }

    std::string in_recorded_home(std::string text) const {
        for (std::size_t at = text.find(home_); at != std::string::npos;
             at = text.find(home_, at + recorded_home_.size())) {
            text.replace(at, home_.size(), recorded_home_);
        }
        return text;
    }

    std::string recording_;
    std::string home_;
    std::string recorded_home_;
    std::vector<std::string> shots_;
    std::string sound_log_;
    std::vector<std::string> replay_wrote_;
};

// The frontend a replay plays on: as chosen, but every page goes as it
// went in the recording, printed or refused, without asking a printer.
class RepeatingFrontend : public Frontend {
  public:
    RepeatingFrontend(std::unique_ptr<Frontend> inner, std::vector<PrintOutcome> pages)
        : inner_(std::move(inner)), pages_(std::move(pages)) {}
    ~RepeatingFrontend() override = default;

    void tick(Machine& m) override { inner_->tick(m); }
    std::int64_t next_event_us() const override { return inner_->next_event_us(); }
    void tone(const Tone& t) override { inner_->tone(t); }
    double start_epoch_seconds() const override { return inner_->start_epoch_seconds(); }
    bool may_stop_now(const Machine& m) override { return inner_->may_stop_now(m); }
    void screenshot_saved(const std::string& name, const std::string& path) override {
        inner_->screenshot_saved(name, path);
    }
    void page_finished(PrintOutcome outcome) override { inner_->page_finished(outcome); }
    void keepsake_saved(const std::string& name) override { inner_->keepsake_saved(name); }
    std::optional<PrintOutcome> page_outcome_to_repeat() override {
        if (next_ >= pages_.size()) return std::nullopt;
        return pages_[next_++];
    }
    bool notice(const std::string& text) override { return inner_->notice(text); }
    void close() override { inner_->close(); }

  private:
    std::unique_ptr<Frontend> inner_;
    std::vector<PrintOutcome> pages_;
    std::size_t next_ = 0;
};

std::string current_directory() {
    std::vector<char> buf(PATH_MAX + 1, '\0');
    return getcwd(buf.data(), PATH_MAX) != nullptr ? std::string(buf.data()) : std::string("/");
}

}  // namespace

int replay_recording(const Options& o, const PlayRun& play) {
    Recorded rec;
    std::string error;
    if (!read_recording(o.replay, &rec, &error)) {
        report_problem(error);
        return 2;
    }
    ScratchFolder scratch;
    if (scratch.path().empty()) {
        report_problem("kein Platz für die Wiedergabe im Ordner für temporäre Dateien");
        return 2;
    }
    std::string home = scratch.path() + "/spiel";
    std::error_code ec;
    fs::create_directories(home, ec);
    if (!copy_recorded_start(o.replay, home, &error)) {
        report_problem("keine brauchbare Aufnahme: " + error);
        return 2;
    }
    // What the replay plays: the script's whole lines, as read here.
    const std::string script = scratch.path() + "/script.txt";
    if (!write_host_file_atomic(script, rec.playable, &error)) {
        report_problem(error);
        return 2;
    }
    // As the game will see it from inside.
    home = fs::canonical(home, ec).string();
    // The replay plays in its own copy, prints into a file of its own and
    // leaves the player's game directory and printer alone.
    setenv("NUPPEL_HOME", home.c_str(), 1);
    setenv("NUPPEL_PRINTER", ("file:" + scratch.path() + "/drucker.txt").c_str(), 1);

    Options r = o;
    r.replay.clear();
    r.script = script;
    r.start = rec.start;
    r.shots = home;
    r.sound_log = scratch.path() + "/klang.txt";
    r.timeout_s = rec.end_s >= 0 ? rec.end_s + END_MARGIN_S : rec.last_step_s + OPEN_END_S;
    r.timeout_s = std::min(r.timeout_s, MAX_TIMEOUT_S);
    const bool watching = o.frontend == "sdl" || o.frontend == "terminal";
    if (!watching) r.frontend = "headless";
    WatchState watch;
    bool started = false;
    FrontendWrap wrap = [&](std::unique_ptr<Frontend> chosen) -> std::unique_ptr<Frontend> {
        started = true;
        if (!watching) return std::make_unique<RepeatingFrontend>(std::move(chosen), rec.pages);
        Options script_options = r;
        script_options.frontend = "headless";
        std::string why;
        std::unique_ptr<Frontend> script = make_headless_frontend(script_options, &why);
        if (!script) {
            report_problem(why);
            started = false;
            return nullptr;
        }
        return std::make_unique<RepeatingFrontend>(
            make_watch_frontend(std::move(chosen), std::move(script), watch), rec.pages);
    };

    const std::string came_from = current_directory();
    fs::create_directories(fs::path(home) / ROOT_STANDIN);
    DirectoryStamps before = stamp_game_files(home);
    int status = play(r, wrap);
    fs::current_path(came_from, ec);
    // Nothing was played: the frontend could not start and said why.
    if (!started) return status;
    if (watch.stopped_by_player) {
        std::printf("Zuschauen beendet\n");
        return 0;
    }
    // Played as far as it goes, which may show what went wrong, but never
    // the same as a whole run.
    if (!rec.incomplete.empty()) {
        std::printf(
            "unvollständige Aufnahme: %s; gespielt bis zum letzten Schritt, nicht verglichen\n",
            rec.incomplete.c_str());
        return 2;
    }
    Comparison cmp(o.replay, home, written_since(before, home));
    cmp.set_sound_log(r.sound_log);
    cmp.set_recorded_home(rec.game_dir);
    cmp.set_shots(rec.shots);
    std::optional<std::string> diff = cmp.first_difference();
    // What no replay can repeat: the printer's own answer.
    for (std::size_t i = 0; i < rec.pages.size(); ++i) {
        if (rec.pages[i] == PrintOutcome::printed) continue;
        std::printf(
            "Hinweis: in der Aufnahme nahm der Drucker Seite %zu nicht an, die Wiedergabe "
            "tut es ihr gleich, ohne einen Drucker zu fragen\n",
            i + 1);
    }
    if (!diff && status == TIMED_OUT) {
        diff = "die Wiedergabe endete nicht wie die Aufnahme";
    }
    // The same files and notes, and the run ended at the same moment too.
    const std::string ended = end_text(machine().now_us());
    if (!diff && !rec.end_text.empty() && ended != rec.end_text) {
        diff = "Ende: aufgenommen " + rec.end_text + " s, wiedergegeben " + ended + " s";
    }
    if (diff) {
        std::printf("verschieden: %s\n", diff->c_str());
        return 1;
    }
    std::printf("gleich\n");
    return 0;
}

}  // namespace pc
