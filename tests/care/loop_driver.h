// Runs the care loop in-process: keys arrive at set seconds of machine time,
// as a player would press them, and every frame the pet's record is sampled,
// so a test can ask when a value changed as well as where it ended.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "care/care.h"
#include "platform/devices/calendar.h"
#include "tests/care/jingle.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace care_testing {

inline RunValues start_values();

struct Sample {
    double t;  // seconds since the loop was entered
    PetState pet;
};

class LoopDriver : public pc::Frontend {
  public:
    // The clock reads `start` (local "YYYY-MM-DD HH:MM:SS") when the loop begins.
    explicit LoopDriver(const char* start = "2023-05-10 12:00:00") {
        machine_.m.set_frontend(this);
        t0_us_ = machine_.m.now_us();
        double epoch = 0;
        pc::parse_start_time(start, &epoch);
        epoch_ = epoch - double(t0_us_) / 1e6;
    }
    ~LoopDriver() override { machine_.m.set_frontend(nullptr); }

    // Key c (ESC is '\x1b') is pressed `seconds` after the loop began.
    void key_at(double seconds, char c) {
        keys_.push_back({t0_us_ + std::int64_t(seconds * 1e6), c});
    }
    // Runs the loop on the record until an ESC at `seconds` ends it.
    void run(PetState& pet, double seconds) {
        key_at(seconds, '\x1b');
        pet_ = &pet;
        care_loop(pet, run_values);
        pet_ = nullptr;
    }

    // Runs the end of a dead pet's life with the keys set so far.
    void run_end_of_life(PetState& pet) {
        pet_ = &pet;
        end_of_life(pet, run_values);
        pet_ = nullptr;
    }

    // The pet speaks from column 3 of row 2; a text longer than the row runs
    // on into the first columns of row 3 (the rest of row 3 is the room's).
    static std::string speech_of(const std::string& row2, const std::string& row3) {
        std::vector<std::string> cells2 = letters_of(row2), cells3 = letters_of(row3);
        std::string text;
        for (std::size_t i = 2; i < cells2.size(); ++i) text += cells2[i];
        if (!cells2.empty() && cells2.back() != " ") {
            for (std::size_t i = 0; i < cells3.size() && cells3[i] != " "; ++i) text += cells3[i];
        }
        std::size_t last = text.find_last_not_of(' ');
        return last == std::string::npos ? "" : text.substr(0, last + 1);
    }

    // Every text that stood in the pet's speech rows (2 and 3), trimmed, in
    // the order they appeared; only gathered when `listen` is set.
    bool listen = false;
    std::vector<std::string> heard;
    bool heard_text(std::string_view text) const {
        return std::find(heard.begin(), heard.end(), text) != heard.end();
    }

    // Times at which `rose` holds between one sample and the next.
    std::vector<double> times_when(
        const std::function<bool(const PetState&, const PetState&)>& rose) const {
        std::vector<double> out;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            if (rose(samples[i - 1].pet, samples[i].pet)) out.push_back(samples[i].t);
        }
        return out;
    }

    // Start times of the dropping jingle, in seconds since the loop began.
    std::vector<double> jingle_times() const {
        std::vector<Played> played;
        for (const auto& t : tones) {
            played.push_back({double(t.start_us - t0_us_) / 1e6, t.freq_hz});
        }
        return jingle_starts(played);
    }

    RunValues run_values = start_values();
    std::vector<Sample> samples;
    std::vector<pc::Tone> tones;

    void tick(pc::Machine& m) override {
        while (next_ < keys_.size() && keys_[next_].at_us <= m.now_us()) {
            m.keyboard.push_char(keys_[next_++].c);
        }
        if (pet_ != nullptr) samples.push_back({double(m.now_us() - t0_us_) / 1e6, *pet_});
        if (listen) listen_to(m);
    }
    std::int64_t next_event_us() const override {
        return next_ < keys_.size() ? keys_[next_].at_us : INT64_MAX;
    }
    void tone(const pc::Tone& t) override { tones.push_back(t); }
    double start_epoch_seconds() const override { return epoch_; }

  private:
    // The rows are read back through the font only when their pixels change.
    void listen_to(pc::Machine& m) {
        const std::uint8_t* rows = m.screen.pixels() + 8 * SCREEN_W;
        std::vector<std::uint8_t> now(rows, rows + 16 * SCREEN_W);
        if (now == last_rows_) return;
        last_rows_ = now;
        pc::IndexedImage img{SCREEN_W, SCREEN_H, {}};
        img.pixels.assign(m.screen.pixels(), m.screen.pixels() + SCREEN_W * SCREEN_H);
        std::string text =
            speech_of(testing_support::text_row(img, 2), testing_support::text_row(img, 3));
        if (heard.empty() || heard.back() != text) heard.push_back(text);
    }

    std::vector<std::uint8_t> last_rows_;
    struct TimedKey {
        std::int64_t at_us;
        char c;
    };
    testing_support::TestMachine machine_;
    std::vector<TimedKey> keys_;
    std::size_t next_ = 0;
    std::int64_t t0_us_ = 0;
    double epoch_ = 0;
    PetState* pet_ = nullptr;
};

inline RunValues start_values() {
    RunValues r;
    r.speed_count = 1000;
    r.pet_x = 159;
    r.pet_y = 101;
    return r;
}

// A young pet, awake, lit, clean and well.
inline PetState awake_pet(int satiety, int neglect = 0) {
    PetState p;
    p.new_pet = "nein";
    p.age_days = 10;
    p.happiness = 3;
    p.satiety = std::int16_t(satiety);
    p.neglect = std::int16_t(neglect);
    p.lights_out = FLAG_CLEAR;
    p.saved_date = "05-10-2023";
    p.weight = 100;
    p.sickness = 0;
    p.dirty = FLAG_CLEAR;
    p.asleep = FLAG_CLEAR;
    p.saved_time = "12:00:00";
    return p;
}

}  // namespace care_testing
