// How far the sound lags its picture in the window: a note and a change of
// the picture at the same moment of machine time, twenty times, with SDL's
// file driver standing in for the sound card (SDL_AUDIODRIVER=disk). The
// wall time at which each frame went to the screen gives when the note's
// moment was due; a thread watching the file gives when the note's first
// samples left the device. Prints the delays and writes
// "audio_delay_ms MEDIAN", "audio_delay_max_ms MAX" and
// "audio_dropouts COUNT" (notes not sounding whole) for script/bench.
//
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE nuppel_audio_delay --frontend sdl [--load]
//
// --load keeps every core but one busy meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/boot.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr int RATE = 44100;
constexpr int NOTES = 20;
bool g_load = false;

std::int64_t ns_of(Steady::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The file the driver writes, read as it grows. The driver writes through
// a buffered file, so the file grows in steps of several device buffers;
// the last sample of each step left the device when the step appeared, the
// ones before it one sample period earlier each, at the pace the device
// kept over the whole run. Opening the device anew starts the file anew.
class FileWatch {
  public:
    explicit FileWatch(std::string path) : path_(std::move(path)) {
        thread_ = std::thread([this] { run(); });
    }
    ~FileWatch() { stop(); }
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // The notes: a sound after at least 20 ms of silence, when its first
    // sample left the device and how long it sounded.
    struct Run {
        std::int64_t wall_ns;
        std::int64_t length;
    };
    std::vector<Run> runs() const {
        std::vector<Run> out;
        if (steps_.size() < 2) return out;
        const double per_sample_ns =
            static_cast<double>(steps_.back().wall_ns - steps_.front().wall_ns) /
            static_cast<double>(steps_.back().end - steps_.front().end);
        auto left_at = [&](std::int64_t s) {
            auto step = std::upper_bound(steps_.begin(), steps_.end(), s,
                                         [](std::int64_t v, const Step& st) { return v < st.end; });
            if (step == steps_.end()) --step;
            return step->wall_ns - static_cast<std::int64_t>(
                                       static_cast<double>(step->end - 1 - s) * per_sample_ns);
        };
        std::int64_t quiet = RATE;
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            if (samples_[i] == 0) {
                ++quiet;
                continue;
            }
            if (quiet >= RATE / 50) {
                out.push_back(Run{left_at(static_cast<std::int64_t>(i)), 1});
            } else {
                out.back().length += quiet + 1;
            }
            quiet = 0;
        }
        return out;
    }

  private:
    struct Step {
        std::int64_t end;  // samples in the file after this step
        std::int64_t wall_ns;
    };
    void run() {
        int fd = -1;
        off_t offset = 0;
        std::vector<char> buf(1 << 16);
        while (!done_) {
            if (fd < 0) fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (fd >= 0 && fstat(fd, &st) == 0) {
                if (st.st_size < offset) {  // written anew
                    offset = 0;
                    samples_.clear();
                    steps_.clear();
                }
                std::int64_t now = ns_of(Steady::now());
                bool grew = false;
                while (st.st_size > offset) {
                    ssize_t n = pread(fd, buf.data(), buf.size(), offset);
                    n -= n % 2;
                    if (n <= 0) break;
                    for (ssize_t i = 0; i < n; i += 2) {
                        std::int16_t v;
                        std::memcpy(&v, buf.data() + i, 2);
                        samples_.push_back(v);
                    }
                    offset += n;
                    grew = true;
                }
                if (grew) steps_.push_back(Step{static_cast<std::int64_t>(samples_.size()), now});
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (fd >= 0) ::close(fd);
    }
    std::string path_;
    std::atomic<bool> done_{false};
    std::vector<std::int16_t> samples_;
    std::vector<Step> steps_;
    std::thread thread_;
};

// The window, noting the wall time at which each frame was shown.
class Watcher : public pc::Frontend {
  public:
    explicit Watcher(pc::Frontend* window) : window_(window) {}
    void tick(pc::Machine& m) override {
        window_->tick(m);
        if (waiting_ && m.now_us() > note_us_) {
            shown_.push_back(ns_of(Steady::now()) - (m.now_us() - note_us_) * 1000);
            waiting_ = false;
        }
    }
    void tone(const pc::Tone& t) override { window_->tone(t); }
    double start_epoch_seconds() const override { return window_->start_epoch_seconds(); }
    void expect(std::int64_t note_us) {
        note_us_ = note_us;
        waiting_ = true;
    }
    // When each note's moment was due on the wall.
    const std::vector<std::int64_t>& due_ns() const { return shown_; }

  private:
    pc::Frontend* window_;
    bool waiting_ = false;
    std::int64_t note_us_ = 0;
    std::vector<std::int64_t> shown_;
};

int run_all() {
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    if (file == nullptr) {
        std::fprintf(stderr, "audio_delay: SDL_DISKAUDIOFILE is not set\n");
        return 1;
    }
    std::atomic<bool> loaded{g_load};
    std::vector<std::thread> load;
    if (g_load) {
        unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i + 1 < cores; ++i) {
            load.emplace_back([&loaded] {
                volatile std::uint64_t x = 0;
                while (loaded) x = x + 1;
            });
        }
    }
    FileWatch watch(file);
    pc::Machine& m = pc::machine();
    pc::Frontend* window = m.frontend();
    Watcher watcher(window);
    m.set_frontend(&watcher);
    set_graphics_mode();
    for (int i = 0; i < NOTES; ++i) {
        m.charge_us(400'000);  // silence, and nothing moves
        m.charge_us(pc::RETRACE_PULSE_US);
        wait_retrace();
        watcher.expect(m.now_us());
        fill_box(100, 60, 220, 140, i % 2 == 0 ? 15 : 4);
        play_music("MF O4 L16 C");
    }
    m.charge_us(400'000);
    m.set_frontend(window);
    window->close();
    watch.stop();
    loaded = false;
    for (std::thread& t : load) t.join();

    std::vector<FileWatch::Run> runs = watch.runs();
    const std::vector<std::int64_t>& due = watcher.due_ns();
    if (std::getenv("NUPPEL_AUDIO_DELAY_TRACE") != nullptr) {
        for (std::size_t i = 1; i < due.size(); ++i)
            std::printf("shown %+.1f ms\n", static_cast<double>(due[i] - due[i - 1]) / 1e6);
        for (std::size_t i = 1; i < runs.size(); ++i)
            std::printf("heard %+.1f ms\n",
                        static_cast<double>(runs[i].wall_ns - runs[i - 1].wall_ns) / 1e6);
    }
    if (runs.size() != due.size()) {
        std::printf("audio_delay: %zu notes heard, %zu shown\n", runs.size(), due.size());
        return 1;
    }
    std::vector<double> delays;
    int dropouts = 0;
    const std::int64_t whole = RATE / 8 * 7 / 8;  // a sixteenth at MF: 7/8 of 1/16 at 120
    for (std::size_t i = 0; i < runs.size(); ++i) {
        delays.push_back(static_cast<double>(runs[i].wall_ns - due[i]) / 1e6);
        if (std::llabs(runs[i].length - whole * 1) > RATE / 500) ++dropouts;
    }
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[sorted.size() / 2];
    double worst = 0;
    for (double d : delays) worst = std::max(worst, std::abs(d));
    std::printf(
        "sound after its picture%s: median %.1f ms, at most %.1f ms; %d of %d notes not whole\n",
        g_load ? " (cores busy)" : "", median, worst, dropouts, NOTES);
    if (const char* results = std::getenv("NUPPEL_BENCH_RESULTS"); results && *results) {
        if (std::FILE* f = std::fopen(results, "a")) {
            const char* suffix = g_load ? "_load" : "";
            std::fprintf(f,
                         "audio_delay%s_ms %.1f\naudio_delay%s_max_ms %.1f\naudio_dropouts%s %d\n",
                         suffix, median, suffix, worst, suffix, dropouts);
            std::fclose(f);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--load") == 0) {
            g_load = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    return pc::run_program(static_cast<int>(args.size()), args.data(),
                           {"nuppel-audio-delay", "How far the sound lags its picture."}, run_all);
}
