// The game's window on an X display, played as a player plays it: keys
// typed into it (xdotool), and what it shows read back (xwd) as the game's
// own 320x200 frame of colour indices. A test that drives the window waits
// for what it shows before the next key, so that a slow machine (a
// sanitizer, two cores) only makes the test slower, never wrong.
#pragma once

#include <functional>
#include <string>

#include "platform/devices/png.h"

namespace testing_support {

using ScreenTest = std::function<bool(const pc::IndexedImage&)>;

class GameWindow {
  public:
    // `display` as ":N"; `id` the window's X id.
    GameWindow(std::string display, std::string id);

    const std::string& id() const { return id_; }
    // One key as xdotool names it ("x", "Return", "F12"), sent to the window.
    void key(const std::string& name) const;
    // The frame the window shows now, each pixel's index the lowest of the
    // default palette with that colour; empty (width 0) when it cannot be read.
    pc::IndexedImage frame() const;
    // Reads the window until `shows` holds; the last frame read, empty when
    // it never held. `guard_s` guards against a hang; it is no measure of
    // the game's speed.
    pc::IndexedImage wait_for(const ScreenTest& shows, double guard_s = 120) const;

  private:
    std::string display_;
    std::string id_;
};

// Screens most window tests wait for.
// The title's last words are up: it now waits for a key.
bool title_waits(const pc::IndexedImage& img);
// The room with its panel: the game waits for the player.
bool room_with_panel(const pc::IndexedImage& img);
// A row of text starts with `text` (leading blanks ignored).
ScreenTest row_starts(int row, const std::string& text);

}  // namespace testing_support
