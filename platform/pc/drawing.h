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
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "platform/machine.h"

namespace pc::drawing {

// RUN: a run of calls (see below).
enum class Kind : std::uint8_t { LINE, BOX, CIRCLE, FILL, TEXT, RUN };

// A call as the memory tells calls apart: its kind, every argument bit for
// bit (a NaN or -0 is its own argument), and for text the bytes and the
// text state before it.
struct Call {
    Kind kind = Kind::LINE;
    std::uint8_t count = 0;
    std::array<std::uint64_t, 8> words{};  // those past `count` are 0
    std::string_view text;
};

inline Call call(Kind kind, std::initializer_list<double> args) {
    Call c;
    c.kind = kind;
    for (double a : args) {
        if (c.count == c.words.size()) break;
        // memcpy, not bit_cast: the browser build's library has none.
        std::memcpy(&c.words[c.count++], &a, sizeof a);
    }
    return c;
}

// A pixel a call changed: where, what it was and what it became.
struct Change {
    std::uint16_t at;
    std::uint8_t was, now;
};
static_assert(Screen::BYTES <= 65536);

// What a call did on a version: the version it left, the pixels it was
// charged for and, when few, the pixels it changed.
struct Outcome {
    static constexpr std::size_t KEPT = 32;
    std::uint64_t to = 0;
    std::int64_t pixels = 0;
    std::size_t changed = 0;  // more than KEPT: not kept
    std::array<Change, KEPT> changes{};
};

// The outcome of `c` on version `from`, when known; good until the next
// keep().
const Outcome* find(const Call& c, std::uint64_t from);
void keep(const Call& c, std::uint64_t from, const Outcome& o);

// Off, every call is drawn in full (tests compare a run without the memory
// to one with it). The versions are kept either way.
void set_memory(bool on);

namespace detail {
inline std::uint64_t not_drawn = 0;
inline std::uint64_t looked_up = 0;
inline bool outside = false;
}  // namespace detail
// How many calls were found done before and not drawn again, since the
// program started: a test's way to see that the memory was used.
inline std::uint64_t calls_not_drawn() {
    return detail::not_drawn;
}
inline void count_not_drawn(std::uint64_t calls = 1) {
    detail::not_drawn += calls;
}

// Something beside the picture and the text state was read or done (the
// clock, a key, chance, a note, a wait for the retrace): a run of drawing
// that does it is drawn every time (see draw_as_before in pc.h).
inline void looked_outside() {
    detail::outside = true;
}

// Runs of calls (draw_as_before in pc.h, run::begin and its end in
// drawing.cpp) are remembered as a whole: one drawn on a picture that it
// left as it found it is not drawn there again while no frontend call falls
// inside its time. The clock and the cursor move on as they did then,
// which is all that anyone could see of it. run::begin is true when the run
// is done so; else the caller draws it and calls run::end, or
// run::abandon when the drawing threw.

// One drawing call with a single charge at its end, from its first pixel to
// its charge: it notes what it changes, and names the picture it leaves.
class Drawing {
  public:
    // `c` must outlive the drawing.
    explicit Drawing(const Call& c);
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // The same call was drawn on this very picture before: the picture and
    // the clock are now as it left them, and there is nothing left to draw.
    bool done_before() {
        if (known_ == nullptr) return false;
        if (known_->to != from_) return replayed();
        count_not_drawn();
        m_.charge_drawing(known_->pixels);
        return true;
    }
    void set(std::size_t at, std::uint8_t c) {
        if (px_[at] == c) return;
        note(at, c);
        px_[at] = c;
    }
    // n pixels from `at` in colour c.
    void span(std::size_t at, std::size_t n, std::uint8_t c);
    // Names the picture as it now stands and charges the call's time.
    void finish(std::int64_t pixels);

  private:
    void note(std::size_t at, std::uint8_t now);
    // A change it made before, made again.
    bool replayed();

    Machine& m_;
    const Call& call_;
    std::uint8_t* px_;
    std::uint64_t from_;
    const Outcome* known_;
    std::size_t changes_ = 0;
};

}  // namespace pc::drawing
