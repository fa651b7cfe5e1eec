// The PC speaker on the sound card: tones from the speaker become square
// waves, pulled by the audio callback. Machine time is tied to the sample
// clock when a tune begins, so the notes of one tune keep their exact
// lengths and gaps however the frames of the game fall.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/devices/speaker.h"

namespace pc::sdl {

// Square waves at scheduled sample positions; silence between them. The
// phase starts afresh with every tone, as the speaker's did.
class ToneSynth {
  public:
    ToneSynth(int rate, std::int16_t amplitude) : rate_(rate), amplitude_(amplitude) {}
    // A tone that would start before the current position or inside the
    // previous tone is moved up to the first free sample. Gives where it ends.
    std::int64_t add(std::int64_t start_sample, std::int64_t length, double freq_hz);
    void render(std::int16_t* out, int count);
    std::int64_t position() const { return position_; }
    // Where the last scheduled tone ends (the position when none is left).
    std::int64_t queue_end() const;
    void clear() { queue_.clear(); }
    int rate() const { return rate_; }

  private:
    struct Scheduled {
        std::int64_t start, end;
        double freq_hz;
    };
    std::deque<Scheduled> queue_;
    std::int64_t position_ = 0;
    int rate_;
    std::int16_t amplitude_;
};

class AudioOut {
  public:
    AudioOut();
    ~AudioOut() { close(); }
    // false and a reason when there is no sound device to be had.
    bool open(std::string* why);
    void close();
    bool is_open() const { return device_ != 0; }
    // Schedules a tone given in machine time; now_us is the machine's clock.
    void play(const Tone& t, std::int64_t now_us);
    void set_muted(bool muted);
    bool muted() const { return muted_; }
    // Waits, at most max_ms, until what was scheduled has been played.
    void drain(int max_ms);

  private:
    static void SDLCALL callback(void* self, Uint8* stream, int len);

    SDL_AudioDeviceID device_ = 0;
    ToneSynth synth_;
    bool muted_ = false;
    bool anchored_ = false;
    std::int64_t anchor_sample_ = 0;
    std::int64_t anchor_us_ = 0;
    std::int64_t last_end_sample_ = 0;
    std::int64_t latency_samples_ = 0;
};

}  // namespace pc::sdl
