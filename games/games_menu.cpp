// The games menu: the games the pet knows at its age, a star to choose one,
// and the way back to the room. A game played costs a food unit, whatever
// its outcome; leaving with Esc costs nothing.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "colours/colours.h"
#include "games/game_screen.h"
#include "games/games.h"
#include "panel/panel.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"

namespace {

using GameRoutine = void (*)(std::int16_t& happiness, float& speed_count);

struct Game {
    std::string_view label;
    GameRoutine play;
};

constexpr Game HOCKEY{"STREET HOCKEY", street_hockey};
constexpr Game BASKET{"KORB-SPIEL", basket_game};
constexpr Game REACTION{"REAKTION", reaction_game};
constexpr Game TREASURE{"SCHATZTRUHE", treasure_chest};

// The games of an age band, top row first; the older the pet, the more it
// knows, and the newest game goes on top.
struct Band {
    std::array<Game, 4> rows;
    std::size_t count;
};

constexpr std::array<Band, 4> GAME_ROWS{{
    {{REACTION}, 1},                            // BABY
    {{REACTION, TREASURE}, 2},                  // CHILD
    {{BASKET, REACTION, TREASURE}, 3},          // YOUTH
    {{HOCKEY, BASKET, REACTION, TREASURE}, 4},  // ADULT
}};

constexpr int FIRST_ROW = 8;
constexpr int ROW_STEP = 2;
constexpr int STAR_COLUMN = 6;

constexpr int ENTRY_BLUE = colour::LIGHT_BLUE;
constexpr int STAR_RED = colour::DARK_RED;

const Band& band_of(std::int16_t age_days) {
    return GAME_ROWS[static_cast<std::size_t>(stage_of(age_days))];
}

void draw_menu(const Band& band, float& speed_count) {
    screen_wipe(speed_count);
    set_text_color(TITLE_GREEN);
    print_empty_lines(1);
    print_text("               S P I E L E", true);
    set_text_color(colour::BLUE);
    print_double_line();
    set_text_color(colour::GREEN);
    print_double_line();
    print_empty_lines(3);
    set_text_color(ENTRY_BLUE);
    for (std::size_t i = 0; i < band.count; ++i) {
        print_text("    ( )  " + std::string(band.rows[i].label), true);
        print_empty_lines(1);
    }
}

void put_star(int row, std::string_view mark) {
    set_text_color(STAR_RED);
    locate(row, STAR_COLUMN);
    print_text(mark, true);
}

// The star moves one entry up or down and stops at the ends of the list;
// it is drawn again in every pass, so a key that moves nothing leaves it
// where it is.
int choose_row(const Band& band, std::string& pressed) {
    const int last_row = FIRST_ROW + ROW_STEP * static_cast<int>(band.count - 1);
    int marker_row = FIRST_ROW;
    for (;;) {
        put_star(marker_row, "*");
        pressed = read_key();
        if (pressed == game_keys::UP && marker_row != FIRST_ROW) {
            put_star(marker_row, " ");
            marker_row -= ROW_STEP;
        }
        if (pressed == game_keys::DOWN && marker_row != last_row) {
            put_star(marker_row, " ");
            marker_row += ROW_STEP;
        }
        if (pressed == game_keys::ENTER || pressed == game_keys::ESC) return marker_row;
    }
}

// Back to the room: the panel takes the food unit and holds the hearts to
// five, then the room is drawn lit with the pet well and alive, whatever
// its state; the care loop draws the rest of its screen itself.
void back_to_the_room(std::int16_t& weight, std::int16_t& age_days, std::int16_t& lose_food_unit,
                      std::int16_t& lose_heart, std::string& key, std::int16_t& satiety,
                      std::int16_t& happiness, float& speed_count) {
    key.clear();
    screen_wipe(speed_count);
    draw_status_panel(weight, age_days, lose_food_unit, lose_heart, satiety, happiness);
    float light_on = FLAG_CLEAR;
    draw_light(light_on);
    std::int16_t pet_x = 0;
    std::int16_t pet_y = 0;
    float lights_out = FLAG_CLEAR;
    float sickness = 0;
    std::int16_t neglect = 0;
    draw_scene(pet_x, pet_y, lights_out, sickness, happiness, age_days, neglect);
}

}  // namespace

void games_menu(std::int16_t& weight, std::int16_t& age_days, std::int16_t& lose_food_unit,
                std::int16_t& lose_heart, std::string& key, std::int16_t& satiety,
                std::int16_t& happiness, float& speed_count) {
    const Band& band = band_of(age_days);
    draw_menu(band, speed_count);
    std::string pressed;
    const int row = choose_row(band, pressed);
    if (pressed == game_keys::ENTER) {
        const auto entry = static_cast<std::size_t>((row - FIRST_ROW) / ROW_STEP);
        try {
            band.rows[entry].play(happiness, speed_count);
        } catch (const pc::StopRun&) {
            // Stopped in the game: it has ended as its own end would, and the
            // food unit it costs is taken before the run ends and saves.
            lose_food_unit = FLAG_SET;
            draw_status_panel(weight, age_days, lose_food_unit, lose_heart, satiety, happiness);
            throw;
        }
        lose_food_unit = FLAG_SET;
    }
    back_to_the_room(weight, age_days, lose_food_unit, lose_heart, key, satiety, happiness,
                     speed_count);
}
