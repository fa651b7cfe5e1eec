// The VGA card in mode 13h: 320x200 bytes of palette indices. The BIOS text
// layer draws into the same pixels (see text_layer.h).
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

class Screen {
  public:
    static constexpr int W = 320;
    static constexpr int H = 200;
    static constexpr int BYTES = W * H;

    Screen();
    std::uint8_t* data() { return px_; }
    const std::uint8_t* data() const { return px_; }
    // Takes the frame another process shares as it stands: the title program
    // draws on the picture the game left.
    void use_storage(std::uint8_t* shared);
    // Every pixel black, as after power-on.
    void reset();

  private:
    std::vector<std::uint8_t> own_;
    std::uint8_t* px_;
};

}  // namespace pc
