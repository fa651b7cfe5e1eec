// Machine time without sleeping: keys come from a script, pictures go to PNG
// files, notes to a log. Tests and benchmarks drive whole games this way.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/devices/calendar.h"
#include "platform/devices/error_text.h"
#include "platform/devices/files.h"
#include "platform/devices/png.h"
#include "platform/frontends/options.h"
#include "platform/frontends/script.h"
#include "platform/frontends/sound_log.h"
#include "platform/pc.h"

namespace pc {
namespace {

class HeadlessFrontend : public Frontend {
  public:
    HeadlessFrontend(std::vector<ScriptStep> steps, double epoch, std::string shots, std::FILE* log,
                     std::int64_t timeout_us)
        : steps_(std::move(steps)),
          epoch_(epoch),
          shots_(std::move(shots)),
          log_(log),
          timeout_us_(timeout_us) {}
    ~HeadlessFrontend() override { close(); }

    void tick(Machine& m) override {
        while (next_ < steps_.size() && steps_[next_].at_us <= m.now_us()) {
            const ScriptStep& s = steps_[next_++];
            if (s.kind == ScriptStep::KEY) {
                m.keyboard.push(s.key);
            } else if (s.kind == ScriptStep::STOP) {
                // As a closed window stops it: the pet is saved.
                m.request_stop(0);
            } else {
                std::string path = shots_ + "/" + s.shot_name + ".png";
                std::string error;
                if (!write_indexed_png(path, m.screen.pixels(), Screen::W, Screen::H, &error)) {
                    report_problem("Skript, Zeile " + std::to_string(s.line) + ": " + error);
                }
            }
        }
        if (next_ == steps_.size() && m.now_us() >= timeout_us_ && !timed_out_) {
            timed_out_ = true;
            report_problem("--timeout: das Skript ist abgearbeitet, und " +
                           std::to_string(timeout_us_ / 1000000) +
                           " s Maschinenzeit sind vergangen");
            m.request_stop(3);
        }
    }
    std::int64_t next_event_us() const override {
        if (next_ < steps_.size()) return steps_[next_].at_us;
        return timed_out_ ? INT64_MAX : timeout_us_;
    }
    void tone(const Tone& t) override {
        if (log_ == nullptr) return;
        std::fputs(sound_log_line(t).c_str(), log_);
    }
    double start_epoch_seconds() const override { return epoch_; }
    void close() override {
        if (log_ != nullptr) {
            std::fclose(log_);
            log_ = nullptr;
        }
    }

  private:
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    double epoch_;
    std::string shots_;
    std::FILE* log_;
    std::int64_t timeout_us_;
    bool timed_out_ = false;
};

}  // namespace

std::unique_ptr<Frontend> make_headless_frontend(const Options& o, std::string* error) {
    std::vector<ScriptStep> steps;
    if (!o.script.empty()) {
        ReadRefusal refusal;
        auto text = read_whole_host_file(o.script, MAX_SCRIPT_BYTES, true, &refusal);
        if (!text) {
            *error = "Skript " + o.script + ": " + refusal.why;
            return nullptr;
        }
        std::string why;
        if (!parse_script(*text, &steps, &why)) {
            *error = "Skript " + o.script + ", " + why;
            return nullptr;
        }
    }
    double epoch = static_cast<double>(std::time(nullptr));
    if (!o.start.empty() && !parse_start_time(o.start, &epoch)) {
        *error = "--start braucht \"YYYY-MM-DD HH:MM:SS\", nicht \"" + o.start + "\"";
        return nullptr;
    }
    // Held here too, for a timeout that did not come from the command line.
    if (!(o.timeout_s >= 0) || o.timeout_s > MAX_TIMEOUT_S) {
        *error = "--timeout außerhalb des Bereichs: " + std::to_string(o.timeout_s) + " s";
        return nullptr;
    }
    if (!make_dirs(o.shots, error)) {
        *error = "--shots: " + *error;
        return nullptr;
    }
    std::FILE* log = nullptr;
    if (!o.sound_log.empty()) {
        log = std::fopen(o.sound_log.c_str(), "w");
        if (log == nullptr) {
            *error =
                "--sound-log " + o.sound_log + " lässt sich nicht schreiben: " + error_text(errno);
            return nullptr;
        }
    }
    auto timeout_us = static_cast<std::int64_t>(o.timeout_s * 1e6);
    return std::make_unique<HeadlessFrontend>(std::move(steps), epoch, o.shots, log, timeout_us);
}

}  // namespace pc
