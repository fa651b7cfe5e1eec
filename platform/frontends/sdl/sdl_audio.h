// The PC speaker on the sound card: tones from the speaker become square
// waves, pulled by the audio callback. Machine time is tied to the sample
// clock when a tune begins, so the notes of one tune keep their exact
// lengths and gaps however the frames of the game fall. The first note of a
// tune is placed by the device's own clock (when its last buffer went out),
// so that it leaves the device one buffer (10 ms) after the picture of its
// moment is shown: room for the notes the game queues after it. After
// a while of silence the device is let go, since its thread would wake the
// computer hundreds of times a second for nothing; the next note opens it
// again.
#pragma once

#include <SDL2/SDL_audio.h>

#include <climits>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/devices/speaker.h"
#include "platform/frontends/pacing.h"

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
    bool is_open() const { return opened_; }
    // Whether the device is held (false while let go in a long silence).
    bool device_held() const { return device_ != 0; }
    // Schedules a tone given in machine time; now_us is the machine's clock,
    // due_ns when now_us is shown on the wall (the steady clock's
    // nanoseconds; 0 for now).
    void play(const Tone& t, std::int64_t now_us, std::int64_t due_ns = 0);
    void set_muted(bool muted);
    bool muted() const { return muted_; }
    // Waits, at most max_ms, until what was scheduled has been played.
    void drain(int max_ms);
    // Whether a note is still to sound at machine time now_us.
    bool sounding(std::int64_t now_us) const;
    // Lets go of the device when nothing has sounded for a while by now_us
    // (Silence::REST_AFTER_US).
    void rest(std::int64_t now_us);

  private:
    static void SDLCALL callback(void* self, Uint8* stream, int len);
    bool open_device(std::string* why);
    // The sample that leaves the device at wall time `at_ns` (steady clock).
    std::int64_t sample_leaving_at(std::int64_t at_ns) const;

    SDL_AudioDeviceID device_ = 0;
    bool opened_ = false;
    int buffer_samples_ = 0;
    // Where the last buffer began and when the callback filled it.
    std::int64_t buffer_start_ = 0;
    std::int64_t buffer_ns_ = 0;
    Silence silence_;
    ToneSynth synth_;
    bool muted_ = false;
    bool anchored_ = false;
    std::int64_t anchor_sample_ = 0;
    std::int64_t anchor_us_ = 0;
    std::int64_t last_end_sample_ = 0;
};

}  // namespace pc::sdl
