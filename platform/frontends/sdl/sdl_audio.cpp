#include "platform/frontends/sdl/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pc::sdl {

namespace {
constexpr int RATE = 44100;
// A short buffer keeps the sound with the picture: 441 samples are 10 ms,
// a whole number of milliseconds, so that SDL's own timed drivers (the
// file one tests write to) keep the device's clock true as well.
constexpr int BUFFER_SAMPLES = 441;
// A square wave at full scale is harsh; about an eighth of it sits well
// beside other programs' sound.
constexpr std::int16_t AMPLITUDE = 4000;
// After this much silence the next tune is tied to the sample clock anew.
constexpr int REANCHOR_AFTER_MS = 250;

// Sound libraries tried on the way (ALSA above all) write their complaints
// straight to stderr; the player gets one line from us instead.
class QuietStderr {
  public:
    QuietStderr() : saved_(fcntl(2, F_DUPFD_CLOEXEC, 0)) {
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, 2);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::int64_t ToneSynth::add(std::int64_t start_sample, std::int64_t length, double freq_hz) {
    std::int64_t start = std::max({start_sample, position_, queue_end()});
    if (length <= 0 || !(freq_hz > 0)) return start;
    queue_.push_back(Scheduled{start, start + length, freq_hz});
    return start + length;
}

std::int64_t ToneSynth::queue_end() const {
    return queue_.empty() ? position_ : std::max(position_, queue_.back().end);
}

void ToneSynth::render(std::int16_t* out, int count) {
    for (int i = 0; i < count; ++i, ++position_) {
        while (!queue_.empty() && queue_.front().end <= position_) queue_.pop_front();
        if (queue_.empty() || queue_.front().start > position_) {
            out[i] = 0;
            continue;
        }
        const Scheduled& s = queue_.front();
        double cycles = static_cast<double>(position_ - s.start) * s.freq_hz / rate_;
        out[i] =
            cycles - std::floor(cycles) < 0.5 ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
    }
}

AudioOut::AudioOut() : synth_(RATE, AMPLITUDE) {}

bool AudioOut::open(std::string* why) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    if (!open_device(why)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    opened_ = true;
    return true;
}

bool AudioOut::open_device(std::string* why) {
    SDL_AudioSpec want{};
    want.freq = RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER_SAMPLES;
    want.callback = &AudioOut::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to whatever the device takes, so the callback always
    // fills 16-bit mono at our rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    buffer_samples_ = have.samples;
    buffer_ns_ = 0;
    anchored_ = false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (!opened_) return;
    opened_ = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL AudioOut::callback(void* self, Uint8* stream, int len) {
    auto* a = static_cast<AudioOut*>(self);
    a->buffer_start_ = a->synth_.position();
    a->buffer_ns_ = steady_ns();
    a->synth_.render(reinterpret_cast<std::int16_t*>(stream), len / 2);
}

std::int64_t AudioOut::sample_leaving_at(std::int64_t at_ns) const {
    // Before the first buffer nothing is known of the device's clock: the
    // next sample to be rendered goes out first.
    if (buffer_ns_ == 0) return synth_.position();
    // A buffer leaves the device once the one before it has played.
    const std::int64_t rate = synth_.rate();
    std::int64_t since_ns =
        at_ns - buffer_ns_ - std::int64_t{buffer_samples_} * 1'000'000'000 / rate;
    return buffer_start_ + static_cast<std::int64_t>(std::llround(static_cast<double>(since_ns) *
                                                                  static_cast<double>(rate) / 1e9));
}

void AudioOut::play(const Tone& t, std::int64_t now_us, std::int64_t due_ns) {
    if (!opened_ || muted_ || !(t.freq_hz > 0) || t.duration_us <= 0) return;
    if (device_ == 0) {
        QuietStderr quiet;
        if (!open_device(nullptr)) return;
    }
    const std::int64_t wall_ns = steady_ns();
    // A moment far from the wall is a clock of a test's own, not the wall's.
    if (due_ns == 0 || due_ns < wall_ns - 1'000'000'000 || due_ns > wall_ns + 1'000'000'000) {
        due_ns = wall_ns;
    }
    SDL_LockAudioDevice(device_);
    const std::int64_t rate = synth_.rate();
    std::int64_t pos = synth_.position();
    if (!anchored_ || pos > last_end_sample_ + rate * REANCHOR_AFTER_MS / 1000) {
        anchored_ = true;
        // A buffer's worth later than the first note's moment: the notes
        // after it are queued by the game as their frames are made, and one
        // made late in its frame, or a little late on a busy computer, would
        // otherwise find its moment played already and sound late.
        anchor_sample_ = std::max(pos, sample_leaving_at(due_ns)) + buffer_samples_;
        anchor_us_ = now_us;
    }
    auto to_samples = [rate](std::int64_t us) {
        return static_cast<std::int64_t>(std::llround(static_cast<double>(us) * rate / 1e6));
    };
    last_end_sample_ = synth_.add(anchor_sample_ + to_samples(t.start_us - anchor_us_),
                                  to_samples(t.duration_us), t.freq_hz);
    SDL_UnlockAudioDevice(device_);
    silence_.note(t.start_us + t.duration_us);
}

bool AudioOut::sounding(std::int64_t now_us) const {
    return device_ != 0 && silence_.sounding(now_us);
}

void AudioOut::rest(std::int64_t now_us) {
    if (device_ == 0 || !silence_.long_by(now_us)) return;
    SDL_LockAudioDevice(device_);
    bool done = synth_.position() >= synth_.queue_end();
    SDL_UnlockAudioDevice(device_);
    if (!done) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void AudioOut::set_muted(bool muted) {
    muted_ = muted;
    if (!muted || device_ == 0) return;
    SDL_LockAudioDevice(device_);
    synth_.clear();
    SDL_UnlockAudioDevice(device_);
}

void AudioOut::drain(int max_ms) {
    if (device_ == 0) return;
    for (int waited = 0; waited < max_ms; waited += 10) {
        SDL_LockAudioDevice(device_);
        bool done = synth_.position() >= synth_.queue_end();
        SDL_UnlockAudioDevice(device_);
        if (done) return;
        SDL_Delay(10);
    }
}

}  // namespace pc::sdl
