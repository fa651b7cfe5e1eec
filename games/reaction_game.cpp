// The reaction game: the pet's hand points left and right in turn under an
// arrow that points left; Enter while the hand agrees with the arrow is a
// hit. Five attempts, and three hits or more earn hearts.
#include <cstdint>
#include <string>

#include "colours/colours.h"
#include "games/game_screen.h"
#include "games/games.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"

namespace {

constexpr int FRAME_BLUE = colour::BLUE;
constexpr int FRAME_LIGHT_BLUE = colour::LIGHT_BLUE;
constexpr int SKY = colour::LIGHT_CYAN;
constexpr int MEADOW = colour::LIGHT_GREEN;
constexpr int ARROW_OUTLINE = colour::BLUE;
constexpr int ARROW_FILL = colour::LIGHT_BLUE;
constexpr int HAND_OUTLINE = colour::AMBER;
constexpr int HAND_FILL = colour::YELLOW;
constexpr int COUNTER_BLUE = colour::LIGHT_BLUE;

constexpr int ATTEMPTS = 5;
constexpr double HAND_Y = 80;
constexpr double HAND_LEFT_X = 140;
constexpr double HAND_RIGHT_X = 180;
// Each pose is held for this many busy-wait rounds per unit of the speed count.
constexpr double POSE_ROUNDS = 30;

enum class Verdict { LEFT, RIGHT };

void show_instructions(float& speed_count) {
    screen_wipe(speed_count);
    print_empty_lines(1);
    set_text_color(TITLE_GREEN);
    print_text("           R E A K T I O N", true);
    print_empty_lines(1);
    set_text_color(RULE_YELLOW);
    print_double_line();
    print_empty_lines(2);
    set_text_color(TEXT_WHITE);
    print_text(" Bei diesem Spiel kannst du", true);
    print_empty_lines(1);
    print_text(" deine Reaktion testen.", true);
    print_empty_lines(1);
    print_text(" Druecke [ENTER], wenn Nuppelchen's", true);
    print_empty_lines(1);
    print_text(" Hand in die gleiche Richtung zeigt wie", true);
    print_empty_lines(1);
    print_text(" der Pfeil.", true);
    // The key stays queued; the first read of the game swallows it.
    wait_seconds(0);
}

void draw_board() {
    draw_box(80, 20, 240, 160, FRAME_BLUE);
    draw_box(79, 19, 241, 161, FRAME_LIGHT_BLUE);
    flood_fill(100, 30, SKY, FRAME_BLUE);
    draw_line(80, 120, 240, 120, FRAME_BLUE);
    flood_fill(90, 130, MEADOW, FRAME_BLUE);
    draw_line(81, 120, 239, 120, MEADOW);
}

// The arrow points left, its tip at (150, 50).
void draw_arrow() {
    constexpr double X = 150;
    constexpr double Y = 50;
    auto line = [](double x1, double y1, double x2, double y2) {
        draw_line(X + x1, Y + y1, X + x2, Y + y2, ARROW_OUTLINE);
    };
    line(0, 0, 7, -7);
    line(0, 0, 7, 7);
    line(7, 7, 10, 7);
    line(7, -7, 10, -7);
    line(10, -7, 3, 0);
    line(10, 7, 3, 0);
    line(5, 1, 20, 1);
    line(5, -1, 20, -1);
    pset(X + 20, Y, ARROW_OUTLINE);
    flood_fill(X + 2, Y, ARROW_FILL, ARROW_OUTLINE);
    flood_fill(X + 10, Y, ARROW_FILL, ARROW_OUTLINE);
}

// The hand with the fingertip at (x, y), pointing left for side 1 and
// right for side -1: the right hand is the left one mirrored.
void draw_hand(double x, double y, int side) {
    const double first = side > 0 ? PI / 2 : 3 * PI / 2;
    const double last = side > 0 ? 3 * PI / 2 : PI / 2;
    auto half_circle = [&](double dx, double dy) {
        draw_circle(x + side * dx, y + dy, 4, HAND_OUTLINE, first, last);
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        draw_line(x + side * x1, y + y1, x + side * x2, y + y2, HAND_OUTLINE);
    };
    half_circle(0, 0);
    line(0, -3, 40, -3);
    line(0, 3, 20, 3);
    half_circle(10, 7);
    half_circle(10, 13);
    half_circle(13, 19);
    line(10, 4, 20, 4);
    line(10, 10, 20, 10);
    line(10, 16, 20, 16);
    line(13, 22, 40, 22);
    line(40, -3, 40, 22);
    flood_fill(x + side * 5, y, HAND_FILL, HAND_OUTLINE);
}

// The arrow lies above this box and stays.
void erase_hand() {
    fill_box(100, 60, 220, 119, SKY);
}

void show_counters(int attempt, int hits) {
    set_text_color(COUNTER_BLUE);
    locate(22, 2);
    print_text("Versuch Nr: ", false);
    print_number(attempt + 1, true);
    locate(23, 2);
    print_text("Richtige..: ", false);
    print_number(hits, true);
}

bool enter_pressed() {
    return read_key() == game_keys::ENTER;
}

// One attempt: the poses take turns until an Enter is noticed. Only the
// read right after a pose's wait judges; the other reads swallow a key each.
Verdict play_attempt(int attempt, int& hits, float speed_count) {
    for (;;) {
        show_counters(attempt, hits);
        read_key();
        double hand_x = HAND_LEFT_X;
        draw_arrow();
        draw_hand(hand_x, HAND_Y, 1);
        read_key();
        hand_x = HAND_RIGHT_X;
        play_music("mb l30 o2 d");
        busy_wait(POSE_ROUNDS * speed_count);
        if (enter_pressed()) {
            ++hits;
            show_counters(attempt, hits);
            return Verdict::LEFT;
        }
        erase_hand();
        draw_hand(hand_x, HAND_Y, -1);
        read_key();
        play_music("mb l30 o2 c");
        busy_wait(POSE_ROUNDS * speed_count);
        if (enter_pressed()) {
            erase_hand();
            return Verdict::RIGHT;
        }
        erase_hand();
        read_key();
    }
}

}  // namespace

void reaction_game(std::int16_t& happiness, float& speed_count) {
    show_instructions(speed_count);
    screen_wipe(speed_count);
    clear_screen();
    draw_board();
    int hits = 0;
    // Three hits give one heart, four or five give two; a stop counts the
    // hits made so far.
    auto reward = [&] {
        if (ATTEMPTS - hits < 3) add16(happiness, hits / 2);
    };
    try {
        for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
            if (play_attempt(attempt, hits, speed_count) == Verdict::LEFT) {
                play_music("o3 l30cdf");
            } else {
                play_music("o1 l10 c");
            }
        }
    } catch (const pc::StopRun&) {
        reward();
        throw;
    }
    reward();
}
