// Street hockey played with the eyes: the player watches the ball and moves
// the paddles with it, so that the ball meets a paddle at either end. The
// paddles move as fast as the ball does, two pixels a step, and keep going
// until told otherwise, so the player presses an arrow only when the ball
// turns: down once the ball falls below the top paddle's reach, up once it
// rises above the bottom one's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "tests/games/game_session.h"

namespace {

using namespace games_testing;

constexpr int HOCKEY_ROW_AT_AGE_7 = 0;
constexpr int BALL = 10;
constexpr int RIGHT_PADDLE = 11;
constexpr int LEFT_PADDLE = 9;
const char* const CONGRATULATION = "C O N G R A T U L A T I O N S !!!";

struct View {
    bool ball = false;
    int ball_x = 0, ball_y = 0;
    int paddle_y = -1;  // top of the right paddle
    int left_paddle_y = -1;
    std::optional<int> time_left, faults;
    bool congratulated = false;
};

std::optional<int> number_after(const std::string& row, const std::string& label) {
    const std::size_t at_label = row.find(label);
    if (at_label == std::string::npos) return std::nullopt;
    const std::size_t from = row.find_first_of("-0123456789", at_label + label.size());
    if (from == std::string::npos) return std::nullopt;
    return std::stoi(row.substr(from));
}

int top_of(const pc::IndexedImage& img, int x, int colour) {
    for (int y = 1; y < 170; ++y) {
        if (at(img, x, y) == colour) return y;
    }
    return -1;
}

// A text row inside the field: the frame's sides stand in its first and
// last cells.
std::string field_row(const pc::IndexedImage& img, int row) {
    std::string s = text_row(img, row);
    const std::size_t a = s.find_first_not_of("~ ");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of("~ ") - a + 1);
}

View view(const pc::IndexedImage& img) {
    View v;
    if (img.width != 320) return v;
    int x1 = 999, x2 = -1, y1 = 999, y2 = -1;
    for (int y = 1; y < 170; ++y) {
        for (int x = 1; x < 319; ++x) {
            if (at(img, x, y) != BALL) continue;
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
            y1 = std::min(y1, y);
            y2 = std::max(y2, y);
        }
    }
    v.ball = x2 >= 0;
    v.ball_x = (x1 + x2) / 2;
    v.ball_y = (y1 + y2) / 2;
    v.paddle_y = top_of(img, 308, RIGHT_PADDLE);
    v.left_paddle_y = top_of(img, 6, LEFT_PADDLE);
    const std::string row = text_row(img, 23);
    v.time_left = number_after(row, "TIME:");
    v.faults = number_after(row, "FEHLER:");
    v.congratulated = field_row(img, 10) == CONGRATULATION;
    return v;
}

enum class Heading { NONE, UP, DOWN };

class HockeyPlayer {
  public:
    explicit HockeyPlayer(Pet pet, const std::string& past_instructions = "x") : pet_(pet) {
        // The field is up and the ball waits at the right paddle.
        field_s_ =
            open_game(pet_, script_, HOCKEY_ROW_AT_AGE_7, past_instructions) + GAME_READY_AFTER_S;
    }

    // The moment by which the field is up and the ball waits to be served.
    double field_s() const { return field_s_; }

    void press(double at_s, const std::string& key) {
        script_.key(at_s, key);
        last_key_s_ = at_s;
        if (key == "UP") heading_ = Heading::UP;
        if (key == "DOWN") heading_ = Heading::DOWN;
    }

    // The paddles follow the ball from `from_s` until `to_s` or the end of
    // the rally: a key in the frame in which the ball is seen to need it.
    // Returns the moment the congratulation was first seen, if it was.
    std::optional<double> follow(double from_s, double to_s) {
        double t = from_s;
        while (t < to_s) {
            const double until = std::min(t + 1.5, to_s);
            Script probe = script_;
            probe.watch(t, until, "h");
            GameRun run(pet_, probe, until + 0.01);
            std::optional<View> before;
            bool pressed = false;
            for (long k = frame_at(t); frame_s(k) < until && !pressed; ++k) {
                if (inside_frame(k) < t) continue;
                const View now = view(run.frame(k, "h"));
                if (now.congratulated) return inside_frame(k);
                if (before && before->ball && now.ball && now.ball_y != before->ball_y) {
                    const bool falling = now.ball_y > before->ball_y;
                    const Heading want =
                        (falling && now.ball_y >= 18) || (!falling && now.ball_y > 148)
                            ? Heading::DOWN
                            : Heading::UP;
                    if (want != heading_) {
                        press(inside_frame(k), want == Heading::DOWN ? "DOWN" : "UP");
                        t = inside_frame(k) + 0.001;
                        pressed = true;
                    }
                }
                before = now;
            }
            if (pressed) continue;
            if (until >= to_s) break;
            // The last frames again, so the ball's way is seen across.
            t = until - 0.02;
        }
        return std::nullopt;
    }

    Script& script() { return script_; }
    const Pet& pet() const { return pet_; }

  private:
    Pet pet_;
    Script script_;
    double field_s_ = 0;
    double last_key_s_ = 0;
    Heading heading_ = Heading::NONE;
};

// The rally's first shots: a paddle hit at each end.
TEST(StreetHockey, ARallyOfTwentySecondsEarnsTwoHeartsAndTheCongratulation) {
    HockeyPlayer player(Pet{7, 5, 2, 0});
    const double serve = player.field_s();
    player.press(serve, "SPACE");
    auto seen = player.follow(serve + 0.01, serve + 22);
    ASSERT_TRUE(seen) << "the rally did not end by itself";
    EXPECT_GT(*seen - serve, 18.9);
    EXPECT_LT(*seen - serve, 20.2);
    player.script().shot(serve + 1, "early").shot(serve + 18.5, "late").shot(*seen + 1, "end");
    player.script().key(*seen + 2, "x").key(*seen + 8, "ESC");
    GameRun run(player.pet(), player.script());
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;

    const View early = view(run.shot("early"));
    EXPECT_EQ(early.time_left, 19);
    EXPECT_EQ(early.faults, 0);
    const View late = view(run.shot("late"));
    EXPECT_EQ(late.time_left, 1);
    EXPECT_EQ(late.faults, 0);
    auto end = run.shot("end");
    EXPECT_EQ(field_row(end, 10), CONGRATULATION);
    EXPECT_EQ(text_row(end, 10).substr(3, 1), "C");
    EXPECT_EQ(ink(end, 10, 4), 4);
    EXPECT_EQ(view(end).faults, 0);
    EXPECT_EQ(run.saved(2), 4);
    EXPECT_EQ(run.saved(3), 4);

    // Both paddles sent the ball back, each with its own tone.
    int paddle_hits = 0;
    for (const Tone& t : run.tones_between(serve, *seen)) paddle_hits += is_note(t, C2_HZ);
    EXPECT_GT(paddle_hits, 20) << "walls and paddles";
}

TEST(StreetHockey, FromFourHeartsTheRallyLeavesFive) {
    HockeyPlayer player(Pet{7, 5, 4, 0});
    const double serve = player.field_s();
    player.press(serve, "SPACE");
    auto seen = player.follow(serve + 0.01, serve + 22);
    ASSERT_TRUE(seen);
    player.script().key(*seen + 1, "x").key(*seen + 7, "ESC");
    GameRun run(player.pet(), player.script());
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    EXPECT_EQ(run.saved(2), 5);
}

// A ball let through is a fault; while it waits at the paddle again the
// clock stands at 20, and the 20 seconds count from the next serve.
TEST(StreetHockey, AFaultResetsTheClockAtTheNextServe) {
    HockeyPlayer player(Pet{7, 5, 2, 0});
    const double first = player.field_s();
    player.press(first, "SPACE");
    // The paddles stay put, and the ball passes the left one.
    const double second = first + 8;
    player.script().shot(first + 4, "waiting").shot(first + 7.5, "still");
    player.press(second, "SPACE");
    auto seen = player.follow(second + 0.01, second + 22);
    ASSERT_TRUE(seen);
    EXPECT_GT(*seen - second, 18.9);
    EXPECT_LT(*seen - second, 20.2);
    player.script().shot(second + 18.5, "late").shot(*seen + 1, "end");
    player.script().key(*seen + 2, "x").key(*seen + 8, "ESC");
    GameRun run(player.pet(), player.script());
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    for (const char* name : {"waiting", "still"}) {
        SCOPED_TRACE(name);
        const View v = view(run.shot(name));
        EXPECT_EQ(v.time_left, 20);
        EXPECT_EQ(v.faults, 1);
        // The step moves the ball before it is put back at the paddle.
        EXPECT_EQ(v.ball_x, 298) << "back at the right paddle";
        EXPECT_EQ(std::abs(v.ball_y - v.paddle_y - 12), 2);
    }
    EXPECT_EQ(view(run.shot("late")).time_left, 1);
    EXPECT_EQ(view(run.shot("end")).faults, 1);
    EXPECT_TRUE(view(run.shot("end")).congratulated);
    EXPECT_EQ(run.saved(2), 4);
    int low_tones = 0;
    for (const Tone& t : run.tones_between(first, second)) low_tones += is_note(t, C1_HZ);
    EXPECT_EQ(low_tones, 1) << "the fault's tone";
}

// A ball sent back by the left paddle and then let through at the right
// end is a fault as well.
TEST(StreetHockey, AFaultAtTheRightEndCountsToo) {
    HockeyPlayer player(Pet{7, 5, 2, 0});
    const double serve = player.field_s();
    player.press(serve, "SPACE");
    // The left paddle sends the ball back about two seconds after the serve;
    // the player sees where it will come in at the right and sends the
    // paddles to the other end.
    const double turned = serve + 2.3;
    player.follow(serve + 0.01, turned);
    Script ahead = player.script();
    ahead.watch(turned, turned + 2.5, "a");
    GameRun look(player.pet(), ahead, turned + 2.6);
    std::optional<View> coming;
    for (long k = frame_at(turned) + 1; frame_s(k) < turned + 2.5 && !coming; ++k) {
        const View v = view(look.frame(k, "a"));
        ASSERT_EQ(v.faults, 0);
        if (v.ball && v.ball_x >= 296) coming = v;
    }
    ASSERT_TRUE(coming) << "the ball never came back to the right";
    player.press(turned + 0.01, coming->ball_y > 85 ? "UP" : "DOWN");
    player.script().watch(turned, turned + 3, "r");
    GameRun run(player.pet(), player.script(), turned + 3.1);
    int last_x = 0;
    for (long k = frame_at(turned) + 1; frame_s(k) < turned + 3; ++k) {
        const View v = view(run.frame(k, "r"));
        if (v.faults == 1) {
            EXPECT_GE(last_x, 306) << "the ball went out at the right";
            EXPECT_EQ(v.time_left, 20);
            EXPECT_EQ(v.ball_x, 298);
            return;
        }
        if (v.ball) last_x = v.ball_x;
    }
    ADD_FAILURE() << "no fault";
}

// The clock starts again at 0 at midnight; a rally that spans it still
// ends after its 20 seconds.
TEST(StreetHockey, ARallyAcrossMidnightEndsAfterTwentySeconds) {
    Pet pet{7, 5, 2, 0};
    pet.start = "2026-12-23 23:59:35";
    HockeyPlayer player(pet);
    const double serve = player.field_s();
    ASSERT_LT(serve, 25) << "the serve comes before midnight";
    player.press(serve, "SPACE");
    auto seen = player.follow(serve + 0.01, serve + 22);
    ASSERT_TRUE(seen) << "the rally did not end by itself";
    EXPECT_GT(*seen - serve, 18.9);
    EXPECT_LT(*seen - serve, 20.2);
    player.script().shot(serve + 10.5, "past_midnight");
    ASSERT_GT(serve + 10.5, 25) << "and the picture after it";
    player.script().key(*seen + 2, "x").key(*seen + 8, "ESC");
    GameRun run(player.pet(), player.script());
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    EXPECT_EQ(view(run.shot("past_midnight")).time_left, 9);
    EXPECT_EQ(run.saved(2), 4);
}

TEST(StreetHockey, EscGivesNothingAndTheGameWaitsForAKey) {
    HockeyPlayer player(Pet{7, 5, 2, 0});
    const double serve = player.field_s();
    player.press(serve, "SPACE");
    player.follow(serve + 0.01, serve + 5);
    player.script().key(serve + 5.5, "ESC").shot(serve + 9, "waiting");
    player.script().key(serve + 9.5, "x").shot(serve + 14, "room").key(serve + 15, "ESC");
    GameRun run(player.pet(), player.script());
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.stderr_text;
    auto waiting = run.shot("waiting");
    EXPECT_EQ(field_row(waiting, 10), "");
    EXPECT_TRUE(view(waiting).time_left.has_value()) << "the field stays until a key";
    EXPECT_EQ(at(run.shot("room"), 200, 60), 11);
    EXPECT_EQ(run.saved(2), 2);
    EXPECT_EQ(run.saved(3), 4);
}

// While the ball waits to be served the paddles move all the same; they
// stop at the top at 4 and rest against the bottom at 130.
TEST(StreetHockey, ThePaddlesStopAtFourAndOneHundredThirty) {
    HockeyPlayer player(Pet{7, 5, 2, 0});
    const long k0 = frame_at(player.field_s()) + 1;
    player.press(inside_frame(k0), "UP");
    player.press(inside_frame(k0 + 100), "DOWN");
    const int looks[] = {0, 2, 3, 4, 10, 40, 99, 103, 170, 200};
    for (int i : looks) player.script().shot(inside_frame(k0 + i), "p" + std::to_string(i));
    GameRun run(player.pet(), player.script(), inside_frame(k0 + 201));
    auto paddle = [&](int i) { return view(run.shot("p" + std::to_string(i))); };
    // The key is read by the next step, which moves the paddles at its end;
    // the frame after shows them.
    EXPECT_EQ(paddle(0).paddle_y, 70);
    EXPECT_EQ(paddle(2).paddle_y, 68);
    EXPECT_EQ(paddle(3).paddle_y, 66);
    EXPECT_EQ(paddle(4).paddle_y, 64);
    EXPECT_EQ(paddle(10).paddle_y, 52);
    EXPECT_EQ(paddle(40).paddle_y, 4);
    EXPECT_EQ(paddle(99).paddle_y, 4);
    EXPECT_EQ(paddle(103).paddle_y, 8);
    EXPECT_EQ(paddle(170).paddle_y, 130);
    EXPECT_EQ(paddle(200).paddle_y, 130);
    for (int i : looks) {
        const View v = paddle(i);
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(v.left_paddle_y, v.paddle_y) << "the paddles move together";
        EXPECT_EQ(v.ball_x, 298) << "the ball waits at the paddle";
        EXPECT_EQ(std::abs(v.ball_y - v.paddle_y - 12), 2);
        EXPECT_EQ(v.time_left, 20);
    }
    auto top = run.shot("p99");
    EXPECT_EQ(at(top, 308, 39), RIGHT_PADDLE);
    EXPECT_EQ(at(top, 308, 40), 0);
    EXPECT_EQ(at(top, 305, 4), RIGHT_PADDLE);
    EXPECT_EQ(at(top, 312, 4), RIGHT_PADDLE);
    EXPECT_EQ(at(top, 313, 20), 0);
    EXPECT_EQ(at(top, 3, 20), LEFT_PADDLE);
    EXPECT_EQ(at(top, 10, 20), LEFT_PADDLE);
    auto bottom = run.shot("p200");
    EXPECT_EQ(at(bottom, 308, 165), RIGHT_PADDLE);
    EXPECT_EQ(at(bottom, 308, 166), 0);
    EXPECT_EQ(at(bottom, 308, 170), 15) << "the line below the field";
}

struct DemoCase {
    const char* name;
    double after_first_bounce_s;  // when the key leaves the demonstration
    bool serve_goes_down;
    friend void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }
};

class DemoDirection : public testing::TestWithParam<DemoCase> {};

// The ball of the demonstration bounces in its box; the key that ends it
// leaves the ball's vertical direction to the first serve.
TEST_P(DemoDirection, TheFirstServeKeepsTheDemonstrationsDirection) {
    const Pet pet{7, 5, 2, 0};
    Script base;
    const double enter = open_menu(pet, base) + 0.1;
    base.key(enter, "ENTER");
    // Without a key the demonstration bounces on; its first bounce off the
    // box's floor comes eight steps in.
    const double shown = enter + WIPE_S + 3;
    Script probe = base;
    probe.shot(shown, "instructions");
    GameRun demo(pet, probe, shown + 1);
    double first_bounce = 0;
    for (const Tone& t : demo.tones_between(enter, shown)) {
        if (is_note(t, C2_HZ)) {
            first_bounce = t.start_s;
            break;
        }
    }
    ASSERT_GT(first_bounce, 0);
    auto instructions = demo.shot("instructions");
    EXPECT_EQ(trimmed_row(instructions, 2), "S T R E E T  H O C K E Y");
    EXPECT_EQ(trimmed_row(instructions, 8), "Verhindere, dass der Ball in");
    EXPECT_EQ(trimmed_row(instructions, 10), "dein Goal kommt.Bewege dazu den");
    EXPECT_EQ(trimmed_row(instructions, 12), "Balken mit den Cursor-Tasten.");
    EXPECT_EQ(trimmed_row(instructions, 14), "Schiesse den Ball mit [SPACE] ab.");
    EXPECT_EQ(ink(instructions, 4, 1), 14);
    EXPECT_EQ(at(instructions, 50, 150), 15) << "the demonstration's box";
    EXPECT_EQ(at(instructions, 270, 120), 15);

    Script game = base;
    const double leave = first_bounce + GetParam().after_first_bounce_s;
    game.key(leave, "x");
    const double serve = leave + WIPE_S + 1;
    game.key(serve, "SPACE").watch(serve + 0.2, serve + 0.25, "s");
    GameRun run(pet, game, serve + 0.3);
    const long k = frame_at(serve + 0.2) + 1;
    const View a = view(run.frame(k, "s"));
    const View b = view(run.frame(k + 1, "s"));
    ASSERT_TRUE(a.ball && b.ball);
    EXPECT_EQ(b.ball_x - a.ball_x, -2) << "served to the left";
    EXPECT_EQ(b.ball_y - a.ball_y, GetParam().serve_goes_down ? 2 : -2);
}

INSTANTIATE_TEST_SUITE_P(Demonstration, DemoDirection,
                         testing::Values(DemoCase{"BeforeTheBounceDown", -0.05, true},
                                         DemoCase{"AfterTheBounceUp", 0.15, false}),
                         [](const testing::TestParamInfo<DemoCase>& info) {
                             return info.param.name;
                         });

}  // namespace
