// Watching an animation frame by frame, as the display shows it 70 times a
// second, and the egg image the start of a run prepares.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/machine.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"

namespace scene_test {

// Attached in place of the test machine's own frontend: calls `each_frame`
// at every frame the display would show, with the picture as it is then.
class FrameWatch : public testing_support::RecordingFrontend {
  public:
    explicit FrameWatch(testing_support::TestMachine& t) : m_(t.m) { m_.set_frontend(this); }
    ~FrameWatch() override { m_.set_frontend(nullptr); }
    void tick(pc::Machine&) override {
        ++frames;
        if (each_frame) each_frame();
    }
    std::function<void()> each_frame;
    int frames = 0;

  private:
    pc::Machine& m_;
};

// Seconds of machine time that `f` takes.
inline double machine_seconds(const std::function<void()>& f) {
    const std::int64_t start = pc::machine().now_us();
    f();
    return double(pc::machine().now_us() - start) / 1e6;
}

// As the start prepares it: a white egg with a black outline on sky colour,
// 61 by 51 pixels.
inline Sprite prepared_egg() {
    flood_fill(1, 1, 11, 11);
    draw_circle(100, 100, 30, 0);
    flood_fill(100, 100, 15, 0);
    Sprite egg = get_sprite(70, 75, 130, 125);
    clear_screen();
    return egg;
}

}  // namespace scene_test
