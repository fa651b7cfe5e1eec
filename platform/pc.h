// The PC the game was written for: screen, speaker, keyboard, clock, printer,
// command processor and text files. Game code sees the machine only through
// these free functions; everything behind them is emulated in platform/.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/printer.h"
#include "platform/report.h"
#include "platform/stop.h"

// ---------------------------------------------------------------- display

inline constexpr int SCREEN_W = 320;
inline constexpr int SCREEN_H = 200;
inline constexpr int TEXT_ROWS = 25;
inline constexpr int TEXT_COLS = 40;

// A captured rectangle of screen pixels.
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row
};

void set_graphics_mode();
void clear_screen();
void set_text_color(int c);
void locate(int row, int col);
// Text is UTF-8 in the source; it reaches the screen as code page 437.
void print_text(std::string_view s, bool line_end);
void print_number(double v, bool line_end);
// How print_number writes v: sign or blank, digits, one blank.
std::string number_text(double v);

void pset(double x, double y, int c);
int point(double x, double y);
void draw_line(double x1, double y1, double x2, double y2, int c);
void draw_box(double x1, double y1, double x2, double y2, int c);
void fill_box(double x1, double y1, double x2, double y2, int c);

inline constexpr double PI = 3.14159265358979323846;
inline constexpr double DEFAULT_ASPECT = 213.0 / 256.0;
// Full ellipse when start and end are both NaN (the default).
void draw_circle(double x, double y, double r, int c, double start = NAN, double end = NAN,
                 double aspect = DEFAULT_ASPECT);
void flood_fill(double x, double y, int fill, int border);
Sprite get_sprite(double x1, double y1, double x2, double y2);
void put_sprite(double x, double y, const Sprite& sprite);
void wait_retrace();

// A run of drawing that depends on nothing but `inputs` (at most four), the
// text colour and cursor, and the picture it is drawn on: the panel's menu,
// hearts and bowls, drawn again over themselves in every pass of the care
// loop. On a picture that it was drawn on before and left as it found it,
// it is not drawn again; its time passes and the cursor ends where it ended
// then. A run that reads the clock or a key, draws chance or plays a note
// is drawn every time.
namespace pc::drawing::run {
bool begin(std::string_view name, std::initializer_list<double> inputs);
void end();
void abandon();
}  // namespace pc::drawing::run
template <class Draw>
void draw_as_before(std::string_view name, std::initializer_list<double> inputs, Draw&& draw) {
    namespace run = pc::drawing::run;
    if (run::begin(name, inputs)) return;
    struct Open {
        bool drawn = false;
        ~Open() {
            if (!drawn) run::abandon();
        }
    } open;
    draw();
    open.drawn = true;
    run::end();
}

// ---------------------------------------------------------------- pacing

// An empty counting loop of the given number of rounds (rounded down).
void busy_wait(double rounds);
// Waits n seconds or until a key is waiting; 0 waits for a key.
void wait_seconds(double n);

// The speed count read from speed.txt is held to 0..SPEED_COUNT_MAX, so that
// the longest wait of the game (about 267 rounds per count) stays under a
// minute however the file was edited; NaN counts as 0.
inline constexpr float SPEED_COUNT_MAX = 20000;
inline float hold_speed_count(double v) {
    if (!(v > 0)) return 0.0f;
    return v > SPEED_COUNT_MAX ? SPEED_COUNT_MAX : static_cast<float>(v);
}

// ---------------------------------------------------------------- sound

void play_music(std::string_view s);

// ---------------------------------------------------------------- keyboard

// "" when no key waits; one character; or NUL and the scan letter for
// the arrow keys ("\0H" up, "\0P" down, "\0K" left, "\0M" right).
std::string read_key();

// ---------------------------------------------------------------- clock

float seconds_since_midnight();
std::string date_text();  // MM-DD-YYYY
std::string time_text();  // HH:MM:SS
// Reads month first; false (and nothing changes) when out of range.
bool set_date(std::string_view s);

float random_unit();
void seed_random(double v);

// ---------------------------------------------------------------- system

// The command processor: "cd >FILE", "copy FILE DIR" and "vorspann.exe".
// It reports its own failures on the screen, as DOS did; the result says
// whether the command did what it was asked.
bool run_command(std::string_view command_line);
// One line to the printer, ended by CR LF; the lines gather into a page.
void printer_print(std::string_view line);
// How a finished page went: printed, kept as a file, or lost.
using PrintOutcome = pc::PrintOutcome;
// Ends the page and sends it on: to the default CUPS printer, the CUPS queue
// that NUPPEL_PRINTER names, or the file of NUPPEL_PRINTER=file:PATH (raw
// code page 437). An empty page sends nothing and counts as printed.
PrintOutcome printer_end_page();
// Keeps a page for the player in the game directory: NAME.txt in UTF-8 and
// NAME.png drawn in the 8x8 font, black on white. An earlier keepsake is
// never replaced: the next free of NAME-2, NAME-3 ... is taken. NAME is a
// plain file name; false when nothing could be kept.
bool keep_page(std::string_view name, const std::vector<std::string>& lines);
// The drive root where the second copies of the record live, as the game
// writes it in front of a file name ("C:\").
std::string root_path();

// ---------------------------------------------------------------- files

// Sequential field files. Paths are DOS-style names relative to the working
// directory, or "C:\NAME" for the drive root.
// nullopt when the file cannot be opened or read.
std::optional<std::vector<std::string>> read_fields(std::string_view path,
                                                    std::size_t max_fields = 2001);

// Builds the text of a field file: one value per line, CR LF.
class FieldWriter {
  public:
    FieldWriter& text(std::string_view s);  // "quoted"
    FieldWriter& number(double v);          // bare, as print_number without blanks
    FieldWriter& line(std::string_view s);  // unchanged
    const std::string& contents() const { return out_; }

  private:
    std::string out_;
};
// Writes the whole file through a temporary file, flush and rename.
bool write_file(std::string_view path, const FieldWriter& w);

// Whether anything at all stands under that name (a file, a folder, a link),
// so that a missing file can be told from one that cannot be read.
bool file_present(std::string_view path);
// Moves whatever stands under `path` out of the way to the first free name
// STEM.1, STEM.2, ... (stem a name in the same folder), never over anything
// already there. The name it took, or "" when it could not be moved.
std::string keep_aside(std::string_view path, std::string_view stem);
// The numbers N of what stands as STEM.N (digits only after the dot),
// smallest first.
std::vector<int> kept_numbers(std::string_view stem);
// Removes a file; false when it is still there afterwards.
bool remove_file(std::string_view path);

// The leading numeric part of a text, 0 for none.
double text_to_number(std::string_view s);
// Half to even, held to the 16-bit range.
std::int16_t to_int16(double v);
// Held to the range of a single.
float to_single(double v);

// The letters of a UTF-8 text, one string per letter.
std::vector<std::string> letters_of(std::string_view s);

// ---------------------------------------------------------------- stopping

namespace pc {

// While one of these lives, a request to stop waits (the record is being
// written); it is raised at the first moment of machine time after the last
// one has gone.
class DeferStop {
  public:
    DeferStop();
    ~DeferStop();
    DeferStop(const DeferStop&) = delete;
    DeferStop& operator=(const DeferStop&) = delete;

  private:
    bool was_deferred_;
};

}  // namespace pc
