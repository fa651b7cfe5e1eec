#include "platform/frontends/recording/watch.h"

#include <algorithm>
#include <utility>

namespace pc {
namespace {

constexpr char ESC = 27;

class WatchFrontend : public Frontend {
  public:
    WatchFrontend(std::unique_ptr<Frontend> screen, std::unique_ptr<Frontend> script,
                  WatchState& state)
        : screen_(std::move(screen)), script_(std::move(script)), state_(state) {}
    ~WatchFrontend() override = default;

    void tick(Machine& m) override {
        const bool stop_was_asked = m.stop_requested();
        const int before = m.keyboard.size();
        screen_->tick(m);
        // The player's keys came in behind the ones waiting: out they go,
        // and only ESC counts.
        bool esc = false;
        const int now_waiting = m.keyboard.size();
        for (int i = 0; i < now_waiting; ++i) {
            KeyPress k;
            m.keyboard.pop(k);
            if (i < before) {
                m.keyboard.push(k);
            } else if (k.ch == ESC && k.scan == 0) {
                esc = true;
            }
        }
        if (esc || (!stop_was_asked && m.stop_requested())) {
            state_.stopped_by_player = true;
            m.request_stop(0);
        }
        script_->tick(m);
    }
    std::int64_t next_event_us() const override {
        return std::min(screen_->next_event_us(), script_->next_event_us());
    }
    void tone(const Tone& t) override {
        screen_->tone(t);
        script_->tone(t);
    }
    double start_epoch_seconds() const override { return script_->start_epoch_seconds(); }
    // A picture saved while watching is of the replay, not a step of it.
    void screenshot_saved(const std::string&, const std::string&) override {}
    // The player watches the screen; the script's side has no one to tell.
    bool notice(const std::string& text) override { return screen_->notice(text); }
    void close() override {
        screen_->close();
        script_->close();
    }

  private:
    std::unique_ptr<Frontend> screen_;
    std::unique_ptr<Frontend> script_;
    WatchState& state_;
};

}  // namespace

std::unique_ptr<Frontend> make_watch_frontend(std::unique_ptr<Frontend> screen,
                                              std::unique_ptr<Frontend> script, WatchState& state) {
    return std::make_unique<WatchFrontend>(std::move(screen), std::move(script), state);
}

}  // namespace pc
