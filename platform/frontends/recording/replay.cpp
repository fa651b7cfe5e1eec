#include "platform/frontends/recording/replay.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/devices/calendar.h"
#include "platform/devices/files.h"
#include "platform/frontends/recording/compare.h"
#include "platform/frontends/recording/game_files.h"
#include "platform/frontends/recording/recorder.h"
#include "platform/frontends/recording/watch.h"
#include "platform/frontends/script.h"
#include "platform/pc.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t MAX_SCRIPT_BYTES = 64 << 20;
constexpr std::size_t MAX_COMPARED_BYTES = 64 << 20;
// A replay may run this long past the recorded end before it counts as
// one that does not end where the recording did.
constexpr double END_MARGIN_S = 60;
// Without a recorded end (the recording was cut off): this long past the
// last step.
constexpr double OPEN_END_S = 3600;
constexpr int TIMED_OUT = 3;

struct Recorded {
    std::string script_path;
    std::string start;
    std::string game_dir;
    std::vector<PrintOutcome> pages;  // how each page went, in order
    double end_s = -1;
    std::string end_text;  // as written, to the microsecond
    double last_step_s = 0;
    std::vector<std::string> shots;  // the pictures the player took (F12)
};

// The text after `prefix` on every line that starts with it.
std::vector<std::string> tagged_lines(const std::string& text, std::string_view prefix) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::string_view line(text.data() + at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, prefix.size()) == prefix) out.emplace_back(line.substr(prefix.size()));
        at = end + 1;
    }
    return out;
}

// The text after `prefix` on the first line that starts with it.
std::optional<std::string> tagged_line(const std::string& text, std::string_view prefix) {
    std::vector<std::string> all = tagged_lines(text, prefix);
    if (all.empty()) return std::nullopt;
    return all.front();
}

bool read_recording(const std::string& dir, Recorded* r, std::string* error) {
    r->script_path = dir + "/script.txt";
    auto text = read_host_file(r->script_path, MAX_SCRIPT_BYTES);
    if (!text) {
        *error = dir + ": keine Aufnahme / no recording (script.txt missing)";
        return false;
    }
    std::vector<ScriptStep> steps;
    std::string why;
    if (!parse_script(*text, &steps, &why)) {
        *error = r->script_path + " " + why;
        return false;
    }
    if (!steps.empty()) r->last_step_s = static_cast<double>(steps.back().at_us) / 1e6;
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::SHOT) r->shots.push_back(step.shot_name);
    }
    auto start = tagged_line(*text, RECORDED_START);
    double epoch = 0;
    if (!start || !parse_start_time(*start, &epoch)) {
        *error = r->script_path + ": keine Startzeit / no start time ('" + RECORDED_START +
                 "YYYY-MM-DD HH:MM:SS')";
        return false;
    }
    r->start = *start;
    r->game_dir = tagged_line(*text, RECORDED_GAME_DIR).value_or("");
    for (const std::string& page : tagged_lines(*text, RECORDED_PAGE)) {
        const PrintOutcome known[] = {PrintOutcome::printed, PrintOutcome::kept,
                                      PrintOutcome::lost};
        auto is = [&](PrintOutcome o) { return page == page_outcome_name(o); };
        auto found = std::find_if(std::begin(known), std::end(known), is);
        if (found == std::end(known)) {
            *error = r->script_path + ": unbekannter Druck / unknown page outcome '" + page + "'";
            return false;
        }
        r->pages.push_back(*found);
    }
    if (auto end = tagged_line(*text, RECORDED_END)) {
        char* stop = nullptr;
        double s = std::strtod(end->c_str(), &stop);
        if (stop != end->c_str() && s >= 0) {
            r->end_s = s;
            r->end_text = *end;
        }
    }
    // An empty start/ or end/ may be missing (a first start in an empty
    // game directory; a copy that keeps no empty folders), the notes not.
    std::error_code ec;
    if (!fs::exists(dir + "/sound.txt", ec)) {
        *error = dir + ": unvollständige Aufnahme / incomplete recording (sound.txt missing)";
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

std::optional<std::string> file_text(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    return read_host_file(p.string(), MAX_COMPARED_BYTES);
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
        if (auto d = text_file("sound.txt", fs::path(recording_) / "sound.txt", sound_log_)) {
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
        fs::path recorded = fs::path(recording_) / "end" / name;
        bool wrote =
            std::find(replay_wrote_.begin(), replay_wrote_.end(), name) != replay_wrote_.end();
        std::error_code ec;
        bool was_recorded = fs::is_regular_file(recorded, ec);
        if (!wrote && !was_recorded) return std::nullopt;
        if (!wrote && is_view_of_a_shot(name)) return std::nullopt;
        if (!wrote) {
            return name + ": nur in der Aufnahme geschrieben / written in the recording only";
        }
        if (!was_recorded) {
            return name + ": nur in der Wiedergabe geschrieben / written in the replay only";
        }
        return text_file(name, recorded, (fs::path(home_) / name).string());
    }

    std::optional<std::string> text_file(const std::string& name, const fs::path& recorded,
                                         const std::string& replayed) {
        auto a = file_text(recorded);
        auto b = file_text(replayed);
        if (!a || !b) return name + ": nicht lesbar / unreadable";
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
    void screenshot_saved(const std::string& name) override { inner_->screenshot_saved(name); }
    void page_finished(PrintOutcome outcome) override { inner_->page_finished(outcome); }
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
        report_problem(
            "kein Platz für die Wiedergabe / no room for the replay in the temporary folder");
        return 2;
    }
    std::string home = scratch.path() + "/spiel";
    std::error_code ec;
    fs::create_directories(home, ec);
    if (fs::is_directory(o.replay + "/start", ec) &&
        !copy_tree(o.replay + "/start", home, &error)) {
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
    r.script = rec.script_path;
    r.start = rec.start;
    r.shots = home;
    r.sound_log = scratch.path() + "/klang.txt";
    r.timeout_s = rec.end_s >= 0 ? rec.end_s + END_MARGIN_S : rec.last_step_s + OPEN_END_S;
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
        std::printf("Zuschauen beendet / stopped watching\n");
        return 0;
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
            "Hinweis / note: in der Aufnahme nahm der Drucker Seite %zu nicht an, die Wiedergabe "
            "tut es ihr gleich, ohne einen Drucker zu fragen / the printer refused page %zu in "
            "the recording; the replay does the same without asking a printer\n",
            i + 1, i + 1);
    }
    if (!diff && status == TIMED_OUT) {
        diff =
            "die Wiedergabe endete nicht wie die Aufnahme / the replay did not end where the "
            "recording ended";
    }
    // The same files and notes, and the run ended at the same moment too.
    const std::string ended = end_text(machine().now_us());
    if (!diff && !rec.end_text.empty() && ended != rec.end_text) {
        diff = "Ende / end: aufgenommen / recorded " + rec.end_text +
               " s, wiedergegeben / replayed " + ended + " s";
    }
    if (diff) {
        std::printf("verschieden / different: %s\n", diff->c_str());
        return 1;
    }
    std::printf("gleich / identical\n");
    return 0;
}

}  // namespace pc
