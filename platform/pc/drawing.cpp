#include "platform/pc/drawing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace pc::drawing {

namespace {

// A call (or a run of calls) as it was kept: the call's kind, words and
// text, and the version it was drawn on.
struct Key {
    bool used = false;
    Kind kind = Kind::LINE;
    std::uint8_t count = 0;
    std::array<std::uint64_t, 8> words{};
    std::string text;
    std::uint64_t from = 0;
};

// A remembered outcome. The table is small and each call has one place in
// it: a pass of the care loop makes about a hundred and twenty calls, and
// what falls out is only drawn again in full.
struct Entry : Key {
    std::uint32_t next;  // the place of the call looked up after this one
    Outcome outcome{};
};

constexpr std::uint32_t SLOTS = 2048;
std::vector<Entry> table(SLOTS);
// The place of the call looked up last.
std::uint32_t previous = SLOTS;
bool memory = true;

std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
    h ^= w;
    h *= 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

std::uint64_t hash_of(const Call& c, std::uint64_t from) {
    std::uint64_t h = mix(from, static_cast<std::uint64_t>(c.kind));
    for (std::uint8_t i = 0; i < c.count; ++i) h = mix(h, c.words[i]);
    for (char ch : c.text) h = mix(h, static_cast<unsigned char>(ch));
    return h;
}

std::uint32_t slot_of(const Call& c, std::uint64_t from) {
    return static_cast<std::uint32_t>(hash_of(c, from) % SLOTS);
}

void set_key(Key& e, const Call& c, std::uint64_t from) {
    e.used = true;
    e.kind = c.kind;
    e.count = c.count;
    e.words = c.words;
    e.text.assign(c.text.data(), c.text.size());
    e.from = from;
}

bool same(const Key& e, const Call& c, std::uint64_t from) {
    // Unused words are 0 in both, so all are compared, without a branch.
    std::uint64_t differ = (e.from ^ from) | (e.used ? 0 : 1) |
                           static_cast<std::uint64_t>(e.kind != c.kind || e.count != c.count);
    for (std::size_t i = 0; i < c.words.size(); ++i) differ |= e.words[i] ^ c.words[i];
    if (differ != 0) return false;
    // Texts are a few letters, and most calls have none: compared here
    // rather than in the library, through plain pointers (the browser's
    // library looks at the string's layout on every letter otherwise).
    const std::size_t n = c.text.size();
    if (e.text.size() != n) return false;
    const char* a = e.text.data();
    const char* b = c.text.data();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Changes beyond this many are not listed: so large a change is never taken
// back pixel for pixel by the next call.
constexpr std::size_t LISTED = 256;
std::array<Change, LISTED> current;

// The last listed change on any screen: `to` is `from` with those pixels
// changed. Versions are never shared between screens, so this holds
// whenever a screen stands at `to`.
struct LastChange {
    bool valid = false;
    std::uint64_t from = 0, to = 0;
    std::size_t count = 0;
    std::array<Change, LISTED> changes;
};
LastChange last;

void set_last(std::uint64_t from, std::uint64_t to, const Change* changes, std::size_t count) {
    last.valid = true;
    last.from = from;
    last.to = to;
    last.count = count;
    std::copy(changes, changes + count, last.changes.begin());
}

// Which pixels the last change listed, by a mark that moves on with each look.
std::array<std::uint32_t, Screen::BYTES> marks{};
std::uint32_t mark = 0;

// Whether the call that just changed `count` listed pixels on version `from`
// put back exactly what the last change took away: then the picture is
// that of the last change's own `from`.
bool takes_back_last(const std::uint8_t* px, std::uint64_t from, std::size_t count) {
    if (!last.valid || last.to != from || count > last.count) return false;
    if (++mark == 0) {
        marks.fill(0);
        mark = 1;
    }
    for (std::size_t i = 0; i < last.count; ++i) {
        const Change& c = last.changes[i];
        if (px[c.at] != c.was) return false;
        marks[c.at] = mark;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (marks[current[i].at] != mark) return false;
    }
    return true;
}

}  // namespace

const Outcome* find(const Call& c, std::uint64_t from) {
    ++detail::looked_up;
    if (!memory) return nullptr;
    // The care loop makes its calls in the same order pass after pass: the
    // call that came after the last one then is looked at first.
    if (previous < SLOTS) {
        const std::uint32_t p = table[previous].next;
        if (p < SLOTS && same(table[p], c, from)) {
            previous = p;
            return &table[p].outcome;
        }
    }
    const std::uint32_t s = slot_of(c, from);
    if (previous < SLOTS) table[previous].next = s;
    previous = s;
    return same(table[s], c, from) ? &table[s].outcome : nullptr;
}

void keep(const Call& c, std::uint64_t from, const Outcome& o) {
    if (!memory) return;
    Entry& e = table[slot_of(c, from)];
    set_key(e, c, from);
    e.next = SLOTS;
    e.outcome = o;
}

namespace {

// A pass of the care loop has a handful of runs.
constexpr std::size_t RUN_SLOTS = 64;

// What a run did: how long it took and where it left the text state. Only
// runs that left the picture as they found it are kept. A run is told
// apart as a call is: its inputs bit for bit, then the text state it starts
// from, as its words, and its name as its text.
struct RunEntry : Key {
    std::int64_t ns = 0;
    TextLayer after;
    std::uint64_t calls = 0;
    std::size_t next = RUN_SLOTS;  // the place of the run begun after this one
};

std::array<RunEntry, RUN_SLOTS> runs;
// The place of the run begun last.
std::size_t previous_run = RUN_SLOTS;

// The run being drawn in full, and what it started from.
struct OpenRun {
    bool open = false;
    int depth = 0;  // runs begun inside it are drawn as plain calls
    Call key;
    std::string name;  // the key's text, kept while the run draws
    std::uint64_t from = 0;
    std::size_t slot = 0;
    std::int64_t start_ns = 0;
    std::int64_t next_event_ns = 0;
    std::uint64_t start_calls = 0;
};
OpenRun current_run;

// A run's inputs and the text state (four words) must fit its key.
constexpr std::size_t RUN_INPUTS = 4;

Call run_key(std::string_view name, std::initializer_list<double> inputs, const TextLayer& t) {
    Call c = call(Kind::RUN, inputs);
    c.words[c.count++] = static_cast<std::uint64_t>(t.color);
    c.words[c.count++] = static_cast<std::uint64_t>(t.row);
    c.words[c.count++] = static_cast<std::uint64_t>(t.col);
    c.words[c.count++] = t.wrap_pending ? 1 : 0;
    c.text = name;
    return c;
}

}  // namespace

namespace run {

bool begin(std::string_view name, std::initializer_list<double> inputs) {
    OpenRun& r = current_run;
    if (r.open) {
        ++r.depth;
        return false;
    }
    Machine& m = machine();
    r.open = true;
    r.depth = 0;
    if (!memory || inputs.size() > RUN_INPUTS) {
        // Drawn in full and not kept; end() only closes it.
        r.slot = RUN_SLOTS;
        return false;
    }
    r.key = run_key(name, inputs, m.text);
    r.from = m.screen.version();
    // Runs come in the same order pass after pass, as calls do.
    const std::size_t predicted = previous_run < RUN_SLOTS ? runs[previous_run].next : RUN_SLOTS;
    if (predicted < RUN_SLOTS && same(runs[predicted], r.key, r.from)) {
        r.slot = predicted;
    } else {
        r.slot = static_cast<std::size_t>(hash_of(r.key, r.from) % RUN_SLOTS);
        if (previous_run < RUN_SLOTS) runs[previous_run].next = r.slot;
    }
    previous_run = r.slot;
    const RunEntry& e = runs[r.slot];
    if (same(e, r.key, r.from) && m.quiet_for(e.ns)) {
        r.open = false;
        m.text = e.after;
        count_not_drawn(e.calls);
        m.charge_ns(e.ns);
        return true;
    }
    r.name.assign(name.data(), name.size());
    r.key.text = r.name;
    r.start_ns = m.now_ns();
    r.next_event_ns = m.next_event_ns();
    r.start_calls = detail::looked_up;
    detail::outside = false;
    return false;
}

void end() {
    OpenRun& r = current_run;
    if (!r.open) return;
    if (r.depth > 0) {
        --r.depth;
        return;
    }
    r.open = false;
    if (r.slot >= RUN_SLOTS) return;
    Machine& m = machine();
    // Kept only when nothing but its own calls happened on the way: the
    // picture is the one it found, nothing outside was read, and no
    // frontend call came between (which may have changed what it reads).
    if (detail::outside || m.screen.version() != r.from || m.now_ns() >= r.next_event_ns) return;
    RunEntry& e = runs[r.slot];
    set_key(e, r.key, r.from);
    e.ns = m.now_ns() - r.start_ns;
    e.after = m.text;
    e.calls = detail::looked_up - r.start_calls;
    e.next = RUN_SLOTS;
}

void abandon() {
    OpenRun& r = current_run;
    if (r.depth > 0) {
        --r.depth;
        return;
    }
    r.open = false;
}

}  // namespace run

void set_memory(bool on) {
    memory = on;
    for (Entry& e : table) e.used = false;
    previous = SLOTS;
    for (RunEntry& e : runs) e.used = false;
    previous_run = RUN_SLOTS;
    current_run = {};
}

Drawing::Drawing(const Call& c)
    : m_(machine()),
      call_(c),
      px_(m_.screen.unmarked()),
      from_(m_.screen.version()),
      known_(find(c, from_)) {}

bool Drawing::replayed() {
    // A change too large to keep is drawn again.
    if (known_->changed > Outcome::KEPT) return false;
    for (std::size_t i = 0; i < known_->changed; ++i) {
        const Change& c = known_->changes[i];
        px_[c.at] = c.now;
    }
    m_.screen.name_version(known_->to);
    set_last(from_, known_->to, known_->changes.data(), known_->changed);
    count_not_drawn();
    m_.charge_drawing(known_->pixels);
    return true;
}

void Drawing::note(std::size_t at, std::uint8_t now) {
    if (changes_ < LISTED) current[changes_] = {static_cast<std::uint16_t>(at), px_[at], now};
    ++changes_;
}

void Drawing::span(std::size_t at, std::size_t n, std::uint8_t c) {
    // Past the list's end only the fact of a change counts, and that is known.
    const std::uint64_t pattern = 0x0101010101010101ULL * c;
    std::size_t i = 0;
    for (; i + 8 <= n && changes_ <= LISTED; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, px_ + at + i, sizeof w);
        if (w == pattern) continue;
        for (std::size_t k = i; k < i + 8; ++k) {
            if (px_[at + k] != c) note(at + k, c);
        }
    }
    for (; i < n && changes_ <= LISTED; ++i) {
        if (px_[at + i] != c) note(at + i, c);
    }
    std::memset(px_ + at, c, n);
}

void Drawing::finish(std::int64_t pixels) {
    Screen& screen = m_.screen;
    if (changes_ == 0) {
        if (known_ == nullptr) keep(call_, from_, {from_, pixels, 0, {}});
        m_.charge_drawing(pixels);
        return;
    }
    const bool listed = changes_ <= LISTED;
    if (known_ != nullptr && known_->to != from_) {
        screen.name_version(known_->to);
    } else if (listed && takes_back_last(px_, from_, changes_)) {
        screen.name_version(last.from);
    } else {
        screen.changed();
    }
    const std::uint64_t to = screen.version();
    if (known_ == nullptr) {
        Outcome o{to, pixels, changes_, {}};
        if (changes_ <= Outcome::KEPT) {
            std::copy(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(changes_),
                      o.changes.begin());
        }
        keep(call_, from_, o);
    }
    if (listed) {
        set_last(from_, to, current.data(), changes_);
    } else {
        last.valid = false;
    }
    m_.charge_drawing(pixels);
}

}  // namespace pc::drawing
