// vorspann: the maker's credit, "PRESENTS", the game's name rising into
// place, the bouncing chick and the wave that wipes it away.
#include "title/title.h"

#include <string>
#include <string_view>

#include "colours/colours.h"
#include "lettering/maker.h"
#include "lettering/name_banner.h"
#include "platform/pc.h"
#include "title/credits.h"

namespace {

constexpr std::string_view PRESENTS = "PRESENTS";
constexpr int PRESENTS_ROW = 20;
constexpr int PRESENTS_COL = 16;
constexpr int COLOUR_CYCLE = 200;
// From "PRESENTS" on row 21 to the bottom: three line ends reach row 24,
// the other seventeen lift the credits off the screen.
constexpr int LIFTING_LINES = 20;
// Lines after the subtitle; the name then stands in rows 5-8 and 10-13.
constexpr int SETTLING_LINES = 8;
constexpr std::string_view SUBTITLE = "          THE PIXEL HATCHLING";

void empty_lines(int n) {
    for (int i = 0; i < n; ++i) print_text("", true);
}

void credits(float& speed_count) {
    set_text_color(colour::LIGHT_GREEN);
    empty_lines(2);
    for (const std::string& row : first_name_banner(MAKER_NAME)) print_text(row, true);
    for (int i = 0; i < 2; ++i) print_text(std::string(SURNAME_BANNER_WIDTH, ' '), true);
    busy_wait(100 * speed_count);
    set_text_color(colour::LIGHT_CYAN);
    for (const std::string& row : surname_banner(MAKER_NAME)) print_text(row, true);
    busy_wait(100 * speed_count);
}

void presents(float& speed_count) {
    for (int i = 1; i <= static_cast<int>(PRESENTS.size()); ++i) {
        locate(PRESENTS_ROW, PRESENTS_COL - 1 + i);
        print_text(PRESENTS.substr(static_cast<std::size_t>(i - 1), 1), true);
        busy_wait(20 * speed_count);
    }
    for (int c = 1; c <= COLOUR_CYCLE; ++c) {
        set_text_color(c);
        locate(PRESENTS_ROW, PRESENTS_COL);
        print_text(PRESENTS, true);
        busy_wait(speed_count);
    }
    busy_wait(10 * speed_count);
}

void name_block(const BannerBlock& block, int indent) {
    for (std::string_view row : block)
        print_text(std::string(static_cast<std::size_t>(indent), ' ') + std::string(row), true);
    print_text("", true);
}

// Every line end below happens on row 24 and scrolls the screen one row.
void lift_the_name() {
    set_text_color(colour::YELLOW);
    empty_lines(LIFTING_LINES);
    name_block(NAME_BANNER_FIRST, BANNER_FIRST_INDENT);
    name_block(NAME_BANNER_SECOND, BANNER_SECOND_INDENT);
    set_text_color(colour::LIGHT_BLUE);
    print_text(SUBTITLE, true);
    empty_lines(SETTLING_LINES);
}

}  // namespace

TitleSwitch read_title_switch(float& speed_count) {
    speed_count = 1000;
    auto speed = read_fields("speed.txt", 1);
    auto switch_text = read_fields("titel.npl", 1);
    if (!speed || speed->empty() || !switch_text || switch_text->empty()) {
        report_problem(
            "speed.txt oder titel.npl nicht lesbar; der Vorspann läuft nur aus dem Spiel heraus");
        return TitleSwitch::MISSING;
    }
    speed_count = hold_speed_count(text_to_number((*speed)[0]));
    return (*switch_text)[0] == "ja" ? TitleSwitch::ON : TitleSwitch::OFF;
}

void run_title(float& speed_count) {
    clear_screen();
    set_graphics_mode();
    busy_wait(100 * speed_count);
    credits(speed_count);
    presents(speed_count);
    lift_the_name();
    set_text_color(colour::WHITE);
    chick_loop(speed_count);
    title_wave_wipe(speed_count);
}
