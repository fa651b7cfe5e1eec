// The game in a colour terminal: the frame drawn with half blocks, the
// game's texts as characters where the picture is too small to read them,
// keys from the tty, sound on the sound card where there is one, machine
// time paced by the wall clock.
#include "platform/frontends/terminal/terminal_frontend.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/devices/cp437.h"
#include "platform/devices/files.h"
#include "platform/frontends/frame_rows.h"
#include "platform/frontends/options.h"
#include "platform/frontends/pacing.h"
#include "platform/frontends/sdl_module.h"
#include "platform/frontends/terminal/terminal_colours.h"
#include "platform/frontends/terminal/terminal_keys.h"
#include "platform/frontends/terminal/terminal_picture.h"
#include "platform/frontends/terminal/terminal_render.h"
#include "platform/frontends/terminal/terminal_status.h"
#include "platform/frontends/terminal/terminal_text.h"
#include "platform/frontends/terminal/terminal_tty.h"
#include "platform/frontends/window_settings.h"
#include "platform/report.h"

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
constexpr std::uint8_t HINT_COLOUR = 15;
// A report the player must know stands out from the game's own white.
constexpr std::uint8_t NOTICE_COLOUR = 14;
// xterm's stack of titles: the terminal's own is put aside and taken back.
constexpr const char* TITLE_PUSH = "\x1b[22;2t";
constexpr const char* TITLE_POP = "\x1b[23;2t";

std::string hint_text(int cols, int rows) {
    return "Volle Auflösung ab " + std::to_string(FULL_COLS) + "×" + std::to_string(FULL_ROWS) +
           " Zeichen (dieses Terminal: " + std::to_string(cols) + "×" + std::to_string(rows) + ")";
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
        if (card_ && !muted_) card_->play(t, now_us, due_ns);
    }
    bool sounding(std::int64_t now_us) const { return card_ && card_->sounding(now_us); }
    void rest(std::int64_t now_us) {
        if (card_) card_->rest(now_us);
    }
    void set_muted(bool muted) {
        muted_ = muted;
        if (card_) card_->set_muted(muted);
    }
    bool muted() const { return muted_; }
    void close() {
        if (!card_) return;
        card_->close(DRAIN_MS);
        card_.reset();
    }

  private:
    std::unique_ptr<SoundOut> card_;
    bool muted_ = false;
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

class TerminalFrontend : public Frontend, private FrameScreen {
  public:
    TerminalFrontend(ColourMode mode, const WallClock& clock)
        : mode_(mode), pace_(machine().now_us(), clock) {}
    ~TerminalFrontend() override { close(); }

    bool open(std::string* error) { return tty_.open(error); }
    void open_sound() { sound_.open(); }
    // Sound off as the window keeps it (fenster.txt) or as asked for.
    void start_muted(bool muted) {
        sound_.set_muted(muted);
        if (muted) show_title();
    }

    void tick(Machine& m) override {
        const bool show = keep_pace(m);
        take_keys(m);
        if (show) present(m.screen.pixels(), m.screen.version());
        sound_.rest(m.now_us());
    }

    // A terminal bell is one fixed beep, not a speaker: the tunes go to the
    // sound card, or nowhere.
    void tone(const Tone& t) override {
        std::int64_t now_us = machine().now_us();
        sound_.play(t, now_us, pace_.wall_ns_at(now_us));
    }

    double start_epoch_seconds() const override { return pace_.start_epoch_seconds(); }

    // Written to a terminal's stderr now, a report would land on the
    // alternate screen and be drawn over at once; it waits for the normal
    // screen instead, and meanwhile stands in the line beside the picture.
    bool notice(const std::string& text) override {
        if (text.empty()) return false;
        notice_ = text;
        if (!hold_reports_ || !tty_.is_open()) return false;
        // A save that fails every minute is said once after the run.
        if (std::find(held_.begin(), held_.end(), text) == held_.end()) held_.push_back(text);
        return true;
    }

    void close() override {
        // The terminal's own title again, as it was before the game.
        if (title_pushed_) tty_.write_all(TITLE_POP);
        title_pushed_ = false;
        tty_.close();
        sound_.close();
        for (const std::string& text : held_) write_report_line(text);
        held_.clear();
    }

  private:
    // Waits until the frame at hand is due; false when it is held to be
    // looked at again a frame later, and is not to be shown now.
    bool keep_pace(Machine& m) {
        return keep_frame_pace(pace_, held_frame_, *this, m.screen.pixels(), m.screen.version(),
                               m.now_us());
    }
    const std::uint8_t* shown() const override { return last_frame_; }
    bool redraw() const override { return redraw_; }
    std::uint64_t shown_version() const override { return last_frame_version_; }
    void shown_is(std::uint64_t version) override { last_frame_version_ = version; }
    void show(const std::uint8_t* frame, std::uint64_t version) override {
        present(frame, version);
    }
    void wait_for(Pace::Steady::time_point until, std::int64_t) override { wait_until(until); }
    bool sounding(std::int64_t machine_us) const override { return sound_.sounding(machine_us); }
    bool busy() const override { return !input_.empty() || Clock::now() < hint_until_; }

    void wait_until(Pace::Steady::time_point until) {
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
        std::string fresh = tty_.read_available();
        auto now = Clock::now();
        if (!fresh.empty()) {
            pace_.key_typed(m.now_us());
            input_ += fresh;
            last_input_ = now;
        }
        if (input_.empty()) return;
        DecodedKeys d = decode_terminal_keys(input_, now - last_input_ >= ESC_TIMEOUT);
        for (const KeyPress& k : d.keys) m.keyboard.push(k);
        if (d.mute_presses % 2 == 1) toggle_mute();
        // Raw mode turned Ctrl+C into a byte; it ends the run as SIGINT would.
        if (d.interrupt) m.request_stop(0);
        input_.erase(0, d.consumed);
    }

    // The words for the line beside the picture: the newest report, else
    // the size hint where the picture is shrunk (over the picture only for
    // a while, as it hides part of it).
    std::string line_text(Clock::time_point now) const {
        if (!notice_.empty()) return notice_;
        if (!shrunk(plan_.picture)) return "";
        if (plan_.line_on_picture && now >= hint_until_) return "";
        return hint_text(plan_.picture.term_cols, plan_.picture.term_rows);
    }

    // F10, kept in the window's settings file for the next run of either.
    void toggle_mute() {
        sound_.set_muted(!sound_.muted());
        WindowSettings s = read_window_settings(game_directory());
        s.mute = sound_.muted();
        write_window_settings(game_directory(), s);
        show_title();
    }

    // The terminal's title says when the game is silent, as the window's does.
    void show_title() {
        std::string out;
        if (!title_pushed_) out += TITLE_PUSH;
        title_pushed_ = true;
        out += std::string("\x1b]2;Nuppelchen") + (sound_.muted() ? " – stumm" : "") + "\x07";
        tty_.write_all(out);
    }
    std::uint8_t line_colour() const { return notice_.empty() ? HINT_COLOUR : NOTICE_COLOUR; }

    void present(const std::uint8_t* frame, std::uint64_t version) {
        int cols = 0, rows = 0;
        auto now = Clock::now();
        bool replan = false;
        if (tty_.size_changed(cols, rows)) {
            term_cols_ = cols;
            term_rows_ = rows;
            replan = true;
            hint_until_ = now + HINT_TIME;
        }
        const bool want_line = !notice_.empty();
        if (replan || want_line != planned_for_line_) {
            plan_ = plan_terminal(term_cols_, term_rows_, want_line);
            planned_for_line_ = want_line;
            shown_.clear();  // the terminal may have scrambled what it showed
            redraw_ = true;
        }
        if (now - last_present_ < PRESENT_INTERVAL) return;
        if (plan_.too_small) {
            present_too_small(now);
            return;
        }
        const PictureLayout& layout = plan_.picture;
        int first = Screen::H, last = -1;
        if (version != last_frame_version_) {
            const RowSpan span = changed_rows(frame, last_frame_);
            if (!span.empty()) first = span.first, last = span.last;
        }
        if (redraw_) first = 0, last = Screen::H - 1;
        std::u32string line = fit_line(line_text(now), layout.term_cols);
        if (last < 0) last_frame_version_ = version;
        if (last < 0 && line == line_drawn_) return;
        const bool full = redraw_;
        redraw_ = false;
        last_present_ = now;
        if (last >= 0) {
            std::memcpy(last_frame_ + first * Screen::W, frame + first * Screen::W,
                        static_cast<std::size_t>(last - first + 1) * Screen::W);
            last_frame_version_ = version;
            resample_rows(frame, layout, first, last, cells_);
            if (shrunk(layout)) read_text_rows(frame, first / 8, last / 8, text_);
        }
        out_.clear();
        composed_ = cells_;
        if (shrunk(layout)) overlay_text(last_frame_, text_, layout, composed_);
        const bool new_line = full || line != line_drawn_;
        if (plan_.line_on_picture) {
            if (!line.empty()) blank_last_row();
            // The whole row goes, margins too; the picture's cells of it
            // are drawn anew, and the words over them.
            if (new_line) {
                erase_row(plan_.line_row);
                forget_last_row();
            }
            render_cells(composed_, shown_, layout, out_, mode_);
            if (new_line) put_text(plan_.line_row, line, line_colour());
        } else {
            render_cells(composed_, shown_, layout, out_, mode_);
            if (new_line) put_line(plan_.line_row, line);
        }
        line_drawn_ = line;
        if (!out_.empty()) tty_.write_all(out_);
    }

    // No picture, one line saying why, and under it the newest report.
    void present_too_small(Clock::time_point now) {
        std::u32string line = fit_line(notice_, term_cols_);
        if (!redraw_ && line == line_drawn_) return;
        last_present_ = now;
        out_.clear();
        if (redraw_) {
            std::vector<Cell> none;
            render_cells(none, shown_, plan_.picture, out_, mode_);
            std::u32string why = fit_line(too_small_text(term_cols_, term_rows_), term_cols_);
            put_text(plan_.too_small_row, why, HINT_COLOUR);
        }
        if (redraw_ || line != line_drawn_) put_line(plan_.line_row, line);
        redraw_ = false;
        line_drawn_ = line;
        if (!out_.empty()) tty_.write_all(out_);
    }

    // The picture's last row as black under the line.
    void blank_last_row() {
        const PictureLayout& l = plan_.picture;
        Cell* row = composed_.data() + static_cast<std::size_t>(l.rows - 1) * l.cols;
        for (int c = 0; c < l.cols; ++c) row[c] = Cell{0, 0, U' ', 0};
    }
    // Makes the next render draw every cell of the picture's last row.
    void forget_last_row() {
        const PictureLayout& l = plan_.picture;
        if (shown_.size() != composed_.size()) return;
        Cell* row = shown_.data() + static_cast<std::size_t>(l.rows - 1) * l.cols;
        for (int c = 0; c < l.cols; ++c) row[c] = Cell{0, 0, U'\0', 1};
    }
    void erase_row(int row) {
        out_ += "\x1b[" + std::to_string(row + 1) + ";1H";
        out_ += colour_sequence(-1, 0, mode_);
        out_ += "\x1b[2K";
    }

    // The row cleared to black, the words centred on it.
    void put_line(int row, const std::u32string& line) {
        if (row < 0) return;
        erase_row(row);
        put_text(row, line, line_colour());
    }

    void put_text(int row, const std::u32string& text, std::uint8_t colour) {
        if (row < 0 || text.empty()) return;
        int left = (term_cols_ - static_cast<int>(text.size())) / 2;
        out_ += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(left + 1) + "H";
        out_ += colour_sequence(colour, 0, mode_);
        for (char32_t c : text) append_utf8(out_, c);
    }

    Tty tty_;
    TerminalSound sound_;
    ColourMode mode_;
    TerminalPlan plan_;
    int term_cols_ = 0, term_rows_ = 0;
    bool planned_for_line_ = false;
    std::vector<Cell> cells_;     // the picture as sampled from last_frame_
    std::vector<Cell> composed_;  // the picture with the texts and the line on it
    std::vector<Cell> shown_;     // the picture as the terminal shows it
    ScreenText text_{};           // the text layer as read from last_frame_
    std::u32string line_drawn_;   // what the line beside the picture shows
    bool redraw_ = true;
    // stderr is a terminal: reports wait for the normal screen.
    bool hold_reports_ = isatty(STDERR_FILENO) == 1;
    std::string notice_;             // the newest report of the run
    std::vector<std::string> held_;  // the reports to print after the run
    bool title_pushed_ = false;
    std::uint8_t last_frame_[Screen::BYTES] = {};
    std::uint64_t last_frame_version_ = 0;  // the version of last_frame_; 0 is none
    HeldFrame held_frame_{Screen::BYTES};
    std::string out_;
    std::string input_;
    Clock::time_point last_input_{};
    Clock::time_point last_present_{};
    Clock::time_point hint_until_{};
    Pace pace_;
};

std::string too_few_colours(const std::string& term, int colours) {
    std::string what = colours >= 0 ? "zeigt " + std::to_string(colours) + " Farben"
                                    : "zeigt nicht sicher 256 Farben";
    return "TERM=" + term + " " + what +
           ", das Spiel braucht 256 (TERM=xterm-256color versuchen oder im Fenster spielen)";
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
        if (error) *error = "Terminal: " + why;
        return nullptr;
    }
    const char* colorterm = std::getenv("COLORTERM");
    const char* term_env = std::getenv("TERM");
    std::string term = term_env != nullptr ? term_env : "";
    int colours = terminfo_colours(read_terminfo_entry(term));
    ColourMode mode = choose_colour_mode(colorterm != nullptr ? colorterm : "", term, colours);
    if (mode == ColourMode::TOO_FEW) {
        if (error) *error = "Terminal: " + too_few_colours(term, colours);
        return nullptr;
    }
    auto f = std::make_unique<TerminalFrontend>(mode, clock);
    std::string err;
    if (!f->open(&err)) {
        if (error) *error = "Terminal: " + err;
        return nullptr;
    }
    if (sound_is_local()) f->open_sound();
    f->start_muted(o.mute || read_window_settings(game_directory()).mute);
    return f;
}

}  // namespace pc
