// What a drawing call did to the picture, remembered by the picture's name.
//
// The care loop draws its status panel twice a pass, hundreds of passes a
// second, and almost always exactly over itself. A drawing call depends only
// on its arguments, the text state it reads and the picture it is drawn on;
// the picture's version (screen.h) names the picture. So a call met again on
// a version it was drawn on before does what it did then: when it changed
// nothing, nothing is drawn and only its machine time is charged; when it
// changed the picture, it is drawn again and the picture gets the version it
// got then. A change that puts back exactly what the change before it took
// away brings back that picture's version: the panel's food bowls are drawn
// in the bowl's colour and then in the heap's over the same pixels, so that
// each pass leaves the picture, and its version, as it found them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace pc::drawing {

enum class Kind : std::uint8_t { LINE, BOX, CIRCLE, FILL, PIXEL, TEXT };

// A call as the memory tells calls apart: its kind, every argument bit for
// bit (a NaN or -0 is its own argument), and for text the bytes and the
// text state before it.
struct Call {
    Kind kind = Kind::LINE;
    std::uint8_t count = 0;
    std::array<std::uint64_t, 8> words{};
    std::string_view text;
};

Call call(Kind kind, std::initializer_list<double> args);

// What a call did on a version: the version it left and the pixels it was
// charged for.
struct Outcome {
    std::uint64_t to;
    std::int64_t pixels;
};

// The outcome of `c` on version `from`, when known.
std::optional<Outcome> find(const Call& c, std::uint64_t from);
void keep(const Call& c, std::uint64_t from, const Outcome& o);

// Off, every call is drawn in full (tests compare a run without the memory
// to one with it). The versions are kept either way.
void set_memory(bool on);
bool memory_on();
// How many calls were found done before and not drawn again, since the
// program started: a test's way to see that the memory was used.
std::uint64_t calls_not_drawn();
void count_not_drawn();

// One drawing call with a single charge at its end, from its first pixel to
// its charge: it notes what it changes, and names the picture it leaves.
class Drawing {
  public:
    explicit Drawing(const Call& c);
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // The same call changed nothing on this very picture before: it is
    // charged as then, and there is nothing left to draw.
    bool done_before();
    void set(std::size_t at, std::uint8_t c) {
        if (px_[at] == c) return;
        note(at);
        px_[at] = c;
    }
    // n pixels from `at` in colour c.
    void span(std::size_t at, std::size_t n, std::uint8_t c);
    std::uint8_t at(std::size_t i) const { return px_[i]; }
    // Names the picture as it now stands and charges the call's time.
    void finish(std::int64_t pixels);

  private:
    void note(std::size_t at);

    Machine& m_;
    Call call_;
    std::uint8_t* px_;
    std::uint64_t from_;
    std::optional<Outcome> known_;
    std::size_t changes_ = 0;
};

}  // namespace pc::drawing
