// The game in a colour terminal: the frame drawn with half blocks, the
// game's texts as characters where the picture is too small to read them,
// keys from the tty, sound on the sound card where there is one, machine
// time paced by the wall clock.
#include "platform/frontends/terminal/terminal_frontend.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/devices/cp437.h"
#include "platform/frontends/options.h"
#include "platform/frontends/pacing.h"
#include "platform/frontends/sdl_module.h"
#include "platform/frontends/terminal/terminal_colours.h"
#include "platform/frontends/terminal/terminal_keys.h"
#include "platform/frontends/terminal/terminal_picture.h"
#include "platform/frontends/terminal/terminal_render.h"
#include "platform/frontends/terminal/terminal_text.h"
#include "platform/frontends/terminal/terminal_tty.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A terminal redraw costs far more than a frame of the game: 30 a second is
// plenty for a pet that blinks and walks.
constexpr auto PRESENT_INTERVAL = milliseconds(33);
// An ESC with nothing after it for this long was the ESC key itself.
constexpr auto ESC_TIMEOUT = milliseconds(30);
// A hint that has to stand on the picture goes again after this long.
constexpr auto HINT_TIME = milliseconds(6000);
// The smallest terminal in which every pixel has a half cell of its own.
constexpr int FULL_COLS = 320;
constexpr int FULL_ROWS = 120;
constexpr std::uint8_t HINT_COLOUR = 15;

std::string hint_text(int cols, int rows) {
    return "Volle Auflösung ab " + std::to_string(FULL_COLS) + "×" + std::to_string(FULL_ROWS) +
           " Zeichen (dieses Terminal: " + std::to_string(cols) + "×" + std::to_string(rows) + ")";
}

std::u32string to_u32(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) out += decode_utf8(utf8, i);
    return out;
}

// The square waves of the window's sound, for a player at this computer.
class TerminalSound {
  public:
    bool open() {
        std::string why;
        card_ = open_sdl_sound(&why);
        return card_ != nullptr;
    }
    void play(const Tone& t, std::int64_t now_us, std::int64_t due_ns) {
        if (card_) card_->play(t, now_us, due_ns);
    }
    bool sounding(std::int64_t now_us) const { return card_ && card_->sounding(now_us); }
    void rest(std::int64_t now_us) {
        if (card_) card_->rest(now_us);
    }
    void close() {
        if (!card_) return;
        card_->close(DRAIN_MS);
        card_.reset();
    }

  private:
    std::unique_ptr<SoundOut> card_;
};

// Over a remote login the computer's speakers are in another room; sound
// that is carried back (a forwarded sound server) is the player's own.
bool sound_is_local() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    bool remote = set("SSH_CONNECTION") || set("SSH_CLIENT") || set("SSH_TTY");
    return !remote || set("PULSE_SERVER");
}

class TerminalFrontend : public Frontend {
  public:
    TerminalFrontend(ColourMode mode, const WallClock& clock)
        : mode_(mode), pace_(machine().now_us(), clock) {}
    ~TerminalFrontend() override { close(); }

    bool open(std::string* error) { return tty_.open(error); }
    void open_sound() { sound_.open(); }

    void tick(Machine& m) override {
        keep_pace(m);
        take_keys(m);
        present(m.screen.data());
        sound_.rest(m.now_us());
    }

    // A terminal bell is one fixed beep, not a speaker: the tunes go to the
    // sound card, or nowhere.
    void tone(const Tone& t) override {
        std::int64_t now_us = machine().now_us();
        sound_.play(t, now_us, pace_.wall_ns_at(now_us));
    }

    double start_epoch_seconds() const override { return pace_.start_epoch_seconds(); }
    void close() override {
        tty_.close();
        sound_.close();
    }

  private:
    void keep_pace(Machine& m) {
        const std::uint8_t* frame = m.screen.data();
        Pace::Moment moment;
        moment.changed = redraw_ || std::memcmp(frame, last_frame_, Screen::BYTES) != 0;
        moment.sounding = sound_.sounding(m.now_us());
        moment.busy = !input_.empty() || !typed_.empty() || hint_on_picture(Clock::now());
        auto until = pace_.wait_until(m.now_us(), moment);
        const WallClock& clock = pace_.clock();
        if (&clock != &system_wall_clock()) {
            if (until > clock.now()) clock.sleep_until(until);
            return;
        }
        // A key, or the terminal changing size, ends the wait at once.
        for (auto now = clock.now(); now < until; now = clock.now()) {
            auto ms = std::chrono::ceil<milliseconds>(until - now).count();
            if (tty_.wait_input(static_cast<int>(ms))) break;
        }
    }

    void take_keys(Machine& m) {
        // Keys wait for the machine time that matches the moment they came.
        if (std::string fresh = tty_.read_available(); !fresh.empty()) {
            pace_.input();
            if (typed_.empty()) typed_at_us_ = pace_.landing_us(m.now_us());
            typed_ += fresh;
        }
        auto now = Clock::now();
        if (!typed_.empty() && m.now_us() >= typed_at_us_) {
            input_ += typed_;
            typed_.clear();
            last_input_ = now;
        }
        if (input_.empty()) return;
        DecodedKeys d = decode_terminal_keys(input_, now - last_input_ >= ESC_TIMEOUT);
        for (const KeyPress& k : d.keys) m.keyboard.push(k);
        // Raw mode turned Ctrl+C into a byte; it ends the run as SIGINT would.
        if (d.interrupt) m.request_stop(0);
        input_.erase(0, d.consumed);
    }

    // Smaller than full resolution, the texts are written as characters.
    bool shrunk() const { return layout_.cols > 0 && layout_.cols < FULL_COLS; }
    // The row the hint stays on when the picture leaves one free; -1 when not.
    int free_row() const {
        if (layout_.top + layout_.rows < layout_.term_rows) return layout_.term_rows - 1;
        if (layout_.top > 0) return 0;
        return -1;
    }
    bool hint_on_picture(Clock::time_point now) const {
        return shrunk() && free_row() < 0 && now < hint_until_;
    }

    void present(const std::uint8_t* frame) {
        int cols = 0, rows = 0;
        auto now = Clock::now();
        if (tty_.size_changed(cols, rows)) {
            layout_ = layout_picture(cols, rows);
            shown_.clear();  // the terminal may have scrambled what it showed
            redraw_ = true;
            hint_until_ = now + HINT_TIME;
        }
        if (now - last_present_ < PRESENT_INTERVAL) return;
        int first = Screen::H, last = -1;
        for (int y = 0; y < Screen::H; ++y) {
            if (std::memcmp(frame + y * Screen::W, last_frame_ + y * Screen::W, Screen::W) != 0) {
                if (first > y) first = y;
                last = y;
            }
        }
        if (redraw_) first = 0, last = Screen::H - 1;
        bool hint_now = hint_on_picture(now);
        if (last < 0 && hint_now == hint_shown_) return;
        // Too small a terminal shows nothing; clearing it once is enough.
        if (layout_.cols == 0 && !redraw_) return;
        redraw_ = false;
        last_present_ = now;
        if (last >= 0) {
            std::memcpy(last_frame_ + first * Screen::W, frame + first * Screen::W,
                        static_cast<std::size_t>(last - first + 1) * Screen::W);
            resample_rows(frame, layout_, first, last, cells_);
            if (shrunk()) read_text_rows(frame, first / 8, last / 8, text_);
        }
        const bool full = shown_.empty() || shown_.size() != cells_.size();
        out_.clear();
        if (shrunk()) {
            composed_ = cells_;
            overlay_text(last_frame_, text_, layout_, composed_);
            if (hint_now) put_hint_on_picture();
            render_cells(composed_, shown_, layout_, out_, mode_);
        } else {
            render_cells(cells_, shown_, layout_, out_, mode_);
        }
        hint_shown_ = hint_now;
        if (full && shrunk() && free_row() >= 0) put_hint_in_free_row();
        if (!out_.empty()) tty_.write_all(out_);
    }

    void put_hint_on_picture() {
        std::u32string hint = to_u32(hint_text(layout_.term_cols, layout_.term_rows));
        if (static_cast<int>(hint.size()) > layout_.cols) hint.resize(layout_.cols);
        Cell* row = composed_.data() + static_cast<std::size_t>(layout_.rows - 1) * layout_.cols;
        for (int c = 0; c < layout_.cols; ++c) row[c] = Cell{0, 0, U' ', 0};
        int left = (layout_.cols - static_cast<int>(hint.size())) / 2;
        for (std::size_t i = 0; i < hint.size(); ++i)
            row[left + i] = Cell{0, 0, hint[i], HINT_COLOUR};
    }

    void put_hint_in_free_row() {
        std::u32string hint = to_u32(hint_text(layout_.term_cols, layout_.term_rows));
        if (static_cast<int>(hint.size()) > layout_.term_cols) hint.resize(layout_.term_cols);
        int left = (layout_.term_cols - static_cast<int>(hint.size())) / 2;
        out_ += "\x1b[" + std::to_string(free_row() + 1) + ";" + std::to_string(left + 1) + "H";
        out_ += colour_sequence(HINT_COLOUR, 0, mode_);
        for (char32_t c : hint) append_utf8(out_, c);
    }

    Tty tty_;
    TerminalSound sound_;
    ColourMode mode_;
    PictureLayout layout_;
    std::vector<Cell> cells_;     // the picture as sampled from last_frame_
    std::vector<Cell> composed_;  // the picture with the texts and the hint on it
    std::vector<Cell> shown_;     // the picture as the terminal shows it
    ScreenText text_{};           // the text layer as read from last_frame_
    bool redraw_ = true;
    bool hint_shown_ = false;
    std::uint8_t last_frame_[Screen::BYTES] = {};
    std::string out_;
    std::string input_;
    std::string typed_;  // read, waiting for its machine time
    std::int64_t typed_at_us_ = 0;
    Clock::time_point last_input_{};
    Clock::time_point last_present_{};
    Clock::time_point hint_until_{};
    Pace pace_;
};

std::string too_few_colours(const std::string& term, int colours) {
    std::string what = colours >= 0 ? "shows " + std::to_string(colours) + " colours"
                                    : "is not known to show 256 colours";
    return "TERM=" + term + " " + what +
           ", the game needs 256 (try TERM=xterm-256color, or play in a window)";
}

}  // namespace

bool terminal_present() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

std::unique_ptr<Frontend> make_terminal_frontend(const Options& o, std::string* error) {
    return open_terminal_frontend(o, system_wall_clock(), error);
}

std::unique_ptr<Frontend> open_terminal_frontend(const Options& o, const WallClock& clock,
                                                 std::string* error) {
    std::string why = Tty::unusable_reason();
    if (!why.empty()) {
        if (error) *error = "terminal: " + why;
        return nullptr;
    }
    const char* colorterm = std::getenv("COLORTERM");
    const char* term_env = std::getenv("TERM");
    std::string term = term_env != nullptr ? term_env : "";
    int colours = terminfo_colours(read_terminfo_entry(term));
    ColourMode mode = choose_colour_mode(colorterm != nullptr ? colorterm : "", term, colours);
    if (mode == ColourMode::TOO_FEW) {
        if (error) *error = "terminal: " + too_few_colours(term, colours);
        return nullptr;
    }
    auto f = std::make_unique<TerminalFrontend>(mode, clock);
    std::string err;
    if (!f->open(&err)) {
        if (error) *error = "terminal: " + err;
        return nullptr;
    }
    if (!o.mute && sound_is_local()) f->open_sound();
    return f;
}

}  // namespace pc
