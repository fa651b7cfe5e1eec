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
    // For looking only: never counts as a change.
    const std::uint8_t* pixels() const { return px_; }
    // For writing: whatever is written through it, the picture counts as a
    // new one.
    std::uint8_t* data() {
        changed();
        return px_;
    }

    // The name of the picture as it stands: two moments with the same
    // version show the same pixels, so a frontend that has shown a version
    // need not look at it again, and a drawing that changed nothing on a
    // version changes nothing on it again. Every change gives a version
    // never seen before, unless the drawing that made it knows the picture
    // it leads to by name (see platform/pc/drawing.h).
    std::uint64_t version() const { return version_; }
    // For drawing that keeps its own account of what it changes: the pixels,
    // without counting a change ...
    std::uint8_t* unmarked() { return px_; }
    // ... the change once it was made ...
    void changed();
    // ... or the name of the picture it is known to have made.
    void name_version(std::uint64_t v) { version_ = v; }

    // Takes the frame another process shares as it stands: the title program
    // draws on the picture the game left.
    void use_storage(std::uint8_t* shared);
    // Every pixel black, as after power-on.
    void reset();

  private:
    std::vector<std::uint8_t> own_;
    std::uint8_t* px_;
    std::uint64_t version_;
};

}  // namespace pc
