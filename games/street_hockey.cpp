// Street hockey: two paddles, one at each end of the field, move together
// under the cursor keys and keep the ball in play. A ball past either
// paddle is a fault and goes back to the serve; a rally of 20 seconds
// without one is worth two hearts. Faults are only counted.
#include <cmath>
#include <cstdint>
#include <string>

#include "colours/colours.h"
#include "games/game_screen.h"
#include "games/games.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"

namespace {

constexpr int BALL = colour::LIGHT_GREEN;
constexpr int RIGHT_PADDLE = colour::LIGHT_CYAN;
constexpr int LEFT_PADDLE = colour::LIGHT_BLUE;

constexpr int BALL_RADIUS = 4;
constexpr int PADDLE_START_Y = 70;
constexpr int PADDLE_HEIGHT = 35;
constexpr float RALLY_SECONDS = 20;
constexpr float SECONDS_PER_DAY = 86400;

enum class Heading { NONE, UP, DOWN, STOPPED };

struct Ball {
    int x = 120;
    int y = 150;
    int step_x = 2;
    int step_y = 2;
};

// The ball is a filled disc drawn straight on the screen, and rubbed out the
// same way in black.
void draw_ball(const Ball& b, int colour) {
    draw_circle(b.x, b.y, BALL_RADIUS, colour);
    flood_fill(b.x, b.y, colour, colour);
}

void bounce_sound() {
    play_music("MB o2 l60 c");
}

void show_instructions(float& speed_count) {
    screen_wipe(speed_count);
    set_text_color(TITLE_GREEN);
    print_empty_lines(1);
    print_text("        S T R E E T  H O C K E Y", true);
    set_text_color(RULE_YELLOW);
    print_empty_lines(1);
    print_double_line();
    print_empty_lines(3);
    set_text_color(colour::WHITE);
    print_text(" Verhindere, dass der Ball in", true);
    print_empty_lines(1);
    print_text(" dein Goal kommt.Bewege dazu den", true);
    print_empty_lines(1);
    print_text(" Balken mit den Cursor-Tasten. ", true);
    print_empty_lines(1);
    print_text(" Schiesse den Ball mit [SPACE] ab.", true);
}

// A ball bounces in a box below the text until a key comes; the game goes
// on with the ball where it is and the way it was going.
void demonstrate(Ball& b, float speed_count) {
    draw_box(50, 120, 270, 170, colour::WHITE);
    std::string pressed;
    do {
        pressed = read_key();
        b.x += b.step_x;
        b.y += b.step_y;
        draw_ball(b, BALL);
        busy_wait(speed_count);
        wait_retrace();
        draw_ball(b, colour::BLACK);
        if (b.x > 262) {
            b.step_x = -b.step_x;
            bounce_sound();
        }
        if (b.x < 58) {
            b.step_x = -b.step_x;
            bounce_sound();
        }
        if (b.y > 165) {
            b.step_y = -b.step_y;
            bounce_sound();
        }
        if (b.y < 127) {
            b.step_y = -b.step_y;
            bounce_sound();
        }
    } while (pressed.empty());
}

void draw_field_frame() {
    draw_box(0, 0, 319, 199, colour::WHITE);
    draw_line(0, 170, 320, 170, colour::WHITE);
}

// The seconds the rally has still to run. The clock goes back to 0 at
// midnight; a rally that spans it counts on from the end of the day, so it
// ends after its 20 seconds like any other instead of running until Esc.
int seconds_left(float rally_start) {
    float elapsed = seconds_since_midnight() - rally_start;
    if (elapsed < 0) elapsed += SECONDS_PER_DAY;
    return static_cast<int>(std::floor(RALLY_SECONDS - elapsed));
}

// The paddle and, above and below it, black boxes that wipe the trail of
// its last two-pixel move.
void draw_paddle(int x1, int x2, int y, int colour) {
    fill_box(x1, y, x2, y + PADDLE_HEIGHT, colour);
    fill_box(x1, y - 1, x2, y - 2, colour::BLACK);
    fill_box(x1, y + PADDLE_HEIGHT + 1, x2, y + PADDLE_HEIGHT + 2, colour::BLACK);
}

struct Rally {
    Ball ball;
    int paddle_y = PADDLE_START_Y;
    Heading heading = Heading::NONE;
    bool serving = true;
    bool repaint_frame = true;
    float faults = 0;
    float rally_start = 0;
};

void fault(Rally& r) {
    r.faults += 1;
    r.serving = true;
    r.repaint_frame = true;
    play_music("mb o1 l5 c");
}

// The paddle tests look at the screen with the ball rubbed out: the right
// paddle's face is met at ball x 300 to 307, the left one's at 8 to 15.
void bounce(Ball& b) {
    if (b.y > 165) {
        b.step_y = -b.step_y;
        bounce_sound();
    }
    if (b.y < 5) {
        b.step_y = -b.step_y;
        play_music("mb o2l60 c");
    }
    if (point(b.x + 5, b.y) == RIGHT_PADDLE) {
        b.step_x = -b.step_x;
        play_music("mbo2 l60 c");
    }
    if (point(b.x - 5, b.y) == LEFT_PADDLE) {
        b.step_x = -b.step_x;
        play_music("mb o2l60 c");
    }
}

// The paddles keep going the way they were sent; they stop at the top (at
// 4, since 6 still moves) and rest against the bottom at 130.
void move_paddles(Rally& r, const std::string& pressed) {
    if (pressed == game_keys::UP) r.heading = Heading::UP;
    if (pressed == game_keys::DOWN) r.heading = Heading::DOWN;
    if (r.heading == Heading::UP && r.paddle_y > 5) r.paddle_y -= 2;
    if (r.heading == Heading::DOWN && r.paddle_y < 130) r.paddle_y += 2;
    draw_paddle(305, 312, r.paddle_y, RIGHT_PADDLE);
    draw_paddle(3, 10, r.paddle_y, LEFT_PADDLE);
    if (r.paddle_y < 5 || r.paddle_y > 130) r.heading = Heading::STOPPED;
}

// While serving the ball waits at the right paddle and the clock stands at
// 20; space sends it off to the left.
void serve(Rally& r, const std::string& pressed) {
    if (!r.serving) return;
    if (r.repaint_frame) {
        draw_field_frame();
        r.repaint_frame = false;
    }
    r.ball.x = 300;
    r.ball.y = r.paddle_y + 12;
    r.ball.step_x = -2;
    r.rally_start = seconds_since_midnight();
    if (pressed == game_keys::SPACE) r.serving = false;
}

void show_clock_and_faults(const Rally& r) {
    locate(23, 2);
    print_text("TIME: ", false);
    print_number(seconds_left(r.rally_start), true);
    locate(23, 18);
    print_text("FEHLER: ", false);
    print_number(r.faults, true);
}

// One step, paced by the display: the ball is seen for a frame and rubbed
// out again before anything looks at the screen.
void step(Rally& r, const std::string& pressed, float speed_count) {
    Ball& b = r.ball;
    b.x += b.step_x;
    b.y += b.step_y;
    draw_ball(b, BALL);
    busy_wait(0.1 * speed_count);
    wait_retrace();
    draw_ball(b, colour::BLACK);
    if (b.x > 313) fault(r);
    if (b.x < 6) fault(r);
    bounce(b);
    move_paddles(r, pressed);
    serve(r, pressed);
    show_clock_and_faults(r);
}

}  // namespace

void street_hockey(std::int16_t& happiness, float& speed_count) {
    show_instructions(speed_count);
    Ball demo;
    demonstrate(demo, speed_count);

    screen_wipe(speed_count);
    draw_field_frame();
    Rally r;
    r.ball = demo;
    r.rally_start = seconds_since_midnight();
    // The clock is read anew at every look; a clock that leaps past 0 ends
    // the rally all the same.
    std::string pressed;
    // The rally played to its end wins two hearts; a stop during it ends it
    // as Esc would.
    auto reward = [&] {
        const bool complete = seconds_left(r.rally_start) <= 0;
        if (complete && happiness <= 4) add16(happiness, 2);
        return complete;
    };
    try {
        do {
            pressed = read_key();
            step(r, pressed, speed_count);
        } while (seconds_left(r.rally_start) > 0 && pressed != game_keys::ESC);
    } catch (const pc::StopRun&) {
        reward();
        throw;
    }

    const bool rally_complete = reward();
    if (rally_complete) {
        locate(10, 4);
        set_text_color(colour::DARK_RED);
        print_text("C O N G R A T U L A T I O N S !!!", true);
    }
    // The key that ends the wait stays for the care loop.
    wait_seconds(0);
}
