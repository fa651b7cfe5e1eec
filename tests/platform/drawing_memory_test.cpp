// The drawing memory may leave out only what would change nothing: every
// call it is asked about again after something it reads has changed must
// come out exactly as on a machine without it, pixels, clock and cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "panel/panel.h"
#include "pet/rules.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"
#include "tests/panel/panel_values.h"
#include "tests/support/case_names.h"

namespace {

// What a run leaves behind.
struct Outcome {
    std::vector<std::uint8_t> picture;
    std::int64_t now_ns = 0;
    int row = 0, col = 0, color = 0;
    bool wrap_pending = false;
    bool operator==(const Outcome&) const = default;
};

Outcome outcome_now() {
    pc::Machine& m = pc::machine();
    Outcome o;
    o.picture.assign(m.screen.pixels(), m.screen.pixels() + pc::Screen::BYTES);
    o.now_ns = m.now_ns();
    o.row = m.text.row;
    o.col = m.text.col;
    o.color = m.text.color;
    o.wrap_pending = m.text.wrap_pending;
    return o;
}

// A fresh machine with the memory on or off; on again when it goes.
class FreshMachine {
  public:
    explicit FreshMachine(bool memory) {
        pc::machine().set_frontend(nullptr);
        pc::machine().power_on();
        pc::drawing::set_memory(memory);
        set_graphics_mode();
    }
    ~FreshMachine() { pc::drawing::set_memory(true); }
};

// A call drawn, drawn again over itself (which the memory keeps) and once
// more (which it knows), then something it reads is changed, and the call
// comes once more.
struct AgainCase {
    const char* name;
    std::function<void()> setup;
    std::function<void()> call;
    std::function<void()> change;
};

// State a case's call reads, set back by each setup.
int row_of_text = 3;
std::string word = "Hallo";
bool wrap_waiting = true;

void box_of_4() {
    draw_box(10, 10, 60, 30, 4);
}

// The picture as it stands with pixel (x, y) in colour c, copied in whole
// as the game copies the title program's frame back.
void copy_back_with(int x, int y, std::uint8_t c) {
    pc::Machine& m = pc::machine();
    std::vector<std::uint8_t> frame(m.screen.pixels(), m.screen.pixels() + pc::Screen::BYTES);
    frame[static_cast<std::size_t>(y * pc::Screen::W + x)] = c;
    std::memcpy(m.screen.data(), frame.data(), frame.size());
}

const AgainCase AGAIN[] = {
    {"fill_after_a_pixel_inside", box_of_4, [] { flood_fill(20, 20, 9, 4); },
     [] { pset(25, 25, 0); }},
    {"fill_after_its_border_opened", box_of_4, [] { flood_fill(20, 20, 9, 4); },
     [] { pset(60, 20, 0); }},
    {"fill_after_its_region_split", box_of_4, [] { flood_fill(20, 20, 9, 4); },
     [] { draw_line(30, 11, 30, 29, 4); }},
    {"fill_after_the_border_between_two_fills_changed",
     [] {
         box_of_4();
         draw_line(35, 10, 35, 30, 4);
         flood_fill(50, 20, 12, 4);
     },
     [] { flood_fill(20, 20, 9, 4); }, [] { pset(35, 20, 12); }},
    {"fill_after_the_frame_was_copied_back", box_of_4, [] { flood_fill(20, 20, 9, 4); },
     [] { copy_back_with(22, 22, 0); }},
    {"fill_after_the_colour_under_its_seed_changed", box_of_4, [] { flood_fill(20, 20, 9, 4); },
     [] { pset(20, 20, 4); }},
    {"text_after_a_pixel_under_it", [] { set_text_color(14); },
     [] {
         locate(3, 3);
         print_text("Hallo", false);
     },
     [] { pset(23, 23, 5); }},
    {"text_after_a_pixel_under_it_was_copied_back", [] { set_text_color(14); },
     [] {
         locate(3, 3);
         print_text("Hallo", false);
     },
     [] { copy_back_with(17, 17, 5); }},
    {"text_in_another_colour", [] { set_text_color(14); },
     [] {
         locate(3, 3);
         print_text("Hallo", false);
     },
     [] { set_text_color(10); }},
    {"text_at_another_place",
     [] {
         set_text_color(14);
         row_of_text = 3;
     },
     [] {
         locate(row_of_text, 3);
         print_text("Hallo", false);
     },
     [] { row_of_text = 5; }},
    {"text_of_the_same_length",
     [] {
         set_text_color(14);
         word = "Hallo";
     },
     [] {
         locate(3, 3);
         print_text(word, false);
     },
     [] { word = "Halle"; }},
    {"text_without_the_line_end_waiting", [] { wrap_waiting = true; },
     [] {
         // "ab" after "q" in the last column of row 3 goes to row 4; without
         // the wrap waiting, at the same row and column, "a" goes over "q".
         locate(3, 40);
         if (wrap_waiting) print_text("q", false);
         print_text("ab", false);
     },
     [] { wrap_waiting = false; }},
    {"number_after_a_pixel_under_it", [] { set_text_color(10); },
     [] {
         locate(22, 10);
         print_number(42, false);
     },
     [] { pset(80, 170, 1); }},
    {"line_after_a_pixel_on_it", [] {}, [] { draw_line(10, 50, 100, 60, 3); },
     [] { pset(10, 50, 0); }},
    {"box_after_a_pixel_on_it", [] {}, [] { draw_box(10, 50, 100, 60, 3); },
     [] { pset(100, 55, 0); }},
    {"arc_after_a_pixel_on_it", [] {}, [] { draw_circle(160, 100, 20, 5, 0, PI); },
     [] { pset(180, 100, 0); }},
    {"circle_after_the_frame_was_copied_back", [] {}, [] { draw_circle(160, 100, 20, 5); },
     [] { copy_back_with(140, 100, 0); }},
};

struct Seen {
    Outcome end;
    std::int64_t repeat_ns = 0, again_ns = 0;  // what the last two calls cost
    bool again_changed = false;
    std::uint64_t repeats_not_drawn = 0;
};

Seen run_again_case(const AgainCase& c, bool memory) {
    FreshMachine fresh(memory);
    pc::Machine& m = pc::machine();
    c.setup();
    c.call();
    c.call();
    std::int64_t t0 = m.now_ns();
    const std::uint64_t skipped = pc::drawing::calls_not_drawn();
    c.call();
    Seen seen;
    seen.repeat_ns = m.now_ns() - t0;
    seen.repeats_not_drawn = pc::drawing::calls_not_drawn() - skipped;
    c.change();
    const Outcome before = outcome_now();
    t0 = m.now_ns();
    c.call();
    seen.again_ns = m.now_ns() - t0;
    seen.end = outcome_now();
    seen.again_changed = seen.end.picture != before.picture;
    return seen;
}

class DrawingMemory : public ::testing::TestWithParam<AgainCase> {};

TEST_P(DrawingMemory, ACallAfterAChangeItReadsIsDrawnAsWithoutTheMemory) {
    const Seen plain = run_again_case(GetParam(), false);
    const Seen kept = run_again_case(GetParam(), true);
    // The case means something: the call does something new after the
    // change, so leaving it out would show.
    EXPECT_TRUE(plain.again_changed || plain.again_ns != plain.repeat_ns);
    // The repeat over itself was one the memory knew.
    EXPECT_GE(kept.repeats_not_drawn, 1u);
    EXPECT_EQ(kept.repeat_ns, plain.repeat_ns);
    EXPECT_EQ(kept.again_ns, plain.again_ns);
    EXPECT_TRUE(kept.end == plain.end);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingMemory, ::testing::ValuesIn(AGAIN),
                         testing_support::NameField{});

// The status panel as the care loop draws it, pass after pass, with four
// food icons.
struct PanelPasses {
    Outcome end;
    std::int64_t pass_ns = 0;
    std::uint64_t not_drawn = 0;
    bool version_kept = false;
};

PanelPasses draw_panel_passes(bool memory) {
    FreshMachine fresh(memory);
    pc::Machine& m = pc::machine();
    panel_test::Panel p;
    p.satiety = 4;
    p.draw();
    p.draw();
    const std::uint64_t version = m.screen.version();
    const std::uint64_t skipped = pc::drawing::calls_not_drawn();
    const std::int64_t t0 = m.now_ns();
    p.draw();
    PanelPasses out;
    out.pass_ns = m.now_ns() - t0;
    out.not_drawn = pc::drawing::calls_not_drawn() - skipped;
    out.version_kept = m.screen.version() == version;
    out.end = outcome_now();
    return out;
}

TEST(DrawingMemory, APanelDrawnOverItselfIsNotDrawnAgainAndCostsTheSameTime) {
    const PanelPasses plain = draw_panel_passes(false);
    const PanelPasses kept = draw_panel_passes(true);
    EXPECT_EQ(plain.not_drawn, 0u);
    // The menu, the values, the hearts and the bowls: every call of the
    // pass but the two arcs of each bowl, which change what the other drew.
    EXPECT_GE(kept.not_drawn, 50u);
    EXPECT_EQ(kept.pass_ns, plain.pass_ns);
    EXPECT_TRUE(kept.end == plain.end);
    // The bowls are drawn in one colour and then in another over the same
    // pixels; the pass still leaves the picture's name as it found it, so
    // that a frontend need not look at it.
    EXPECT_TRUE(kept.version_kept);
    EXPECT_TRUE(plain.version_kept);
}

// What a frontend sees at each of its calls: the moment, the picture and
// the cursor. The memory must never change any of it.
struct Look {
    std::int64_t now_ns;
    std::uint64_t picture;
    int row, col;
    bool operator==(const Look&) const = default;
};

class WatchingFrontend : public pc::Frontend {
  public:
    void tick(pc::Machine& m) override {
        std::uint64_t h = 1469598103934665603ULL;
        for (std::size_t i = 0; i < pc::Screen::BYTES; ++i) {
            h = (h ^ m.screen.pixels()[i]) * 1099511628211ULL;
        }
        looks.push_back({m.now_ns(), h, m.text.row, m.text.col});
    }
    double start_epoch_seconds() const override { return 0; }
    std::vector<Look> looks;
};

// The panel pass after pass, with something done before some passes.
struct PassesCase {
    const char* name;
    int passes;
    std::function<void(int pass, panel_test::Panel&)> before;
};

struct Passes {
    Outcome end;
    std::vector<Look> looks;
    std::uint64_t not_drawn = 0;
};

Passes run_passes(const PassesCase& c, bool memory) {
    FreshMachine fresh(memory);
    pc::Machine& m = pc::machine();
    WatchingFrontend watch;
    m.set_frontend(&watch);
    panel_test::Panel p;
    p.satiety = 4;
    p.happiness = 3;
    const std::uint64_t skipped = pc::drawing::calls_not_drawn();
    for (int i = 0; i < c.passes; ++i) {
        c.before(i, p);
        p.draw();
        (void)read_key();
    }
    m.set_frontend(nullptr);
    return {outcome_now(), watch.looks, pc::drawing::calls_not_drawn() - skipped};
}

const PassesCase PASSES[] = {
    {"standing", 600, [](int, panel_test::Panel&) {}},
    {"a_heart_lost", 400,
     [](int i, panel_test::Panel& p) {
         if (i == 150) p.lose_heart = FLAG_SET;
     }},
    {"a_bowl_eaten_and_one_brought", 400,
     [](int i, panel_test::Panel& p) {
         if (i == 100) p.lose_food_unit = FLAG_SET;
         if (i == 250) p.satiety = 5;
     }},
    {"heavier_and_older", 400,
     [](int i, panel_test::Panel& p) {
         if (i == 120) p.weight = 35;
         if (i == 260) p.age_days = 4;
     }},
    {"the_cursor_elsewhere_before_a_pass", 300,
     [](int i, panel_test::Panel&) {
         if (i == 100) locate(3, 7);
         if (i == 200) set_text_color(9);
     }},
    {"a_pixel_of_the_menu_and_one_of_a_heart_changed", 300,
     [](int i, panel_test::Panel&) {
         if (i == 100) pset(12, 33, 0);
         if (i == 200) pset(260, 27, 4);
     }},
    {"the_picture_copied_back", 300,
     [](int i, panel_test::Panel&) {
         if (i == 150) copy_back_with(5, 5, 3);
     }},
    {"across_seconds_of_the_clock", 2000, [](int, panel_test::Panel&) {}},
};

class DrawingRuns : public ::testing::TestWithParam<PassesCase> {};

TEST_P(DrawingRuns, APanelLeftOutIsSeenByNoFrontendCall) {
    const Passes plain = run_passes(GetParam(), false);
    const Passes kept = run_passes(GetParam(), true);
    ASSERT_GT(plain.looks.size(), 10u);
    EXPECT_TRUE(kept.end == plain.end);
    ASSERT_EQ(kept.looks.size(), plain.looks.size());
    for (std::size_t i = 0; i < plain.looks.size(); ++i) {
        ASSERT_TRUE(kept.looks[i] == plain.looks[i]) << "frontend call " << i;
    }
    // Most passes stood: they were left out.
    EXPECT_GT(kept.not_drawn, 40u * static_cast<std::uint64_t>(GetParam().passes));
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingRuns, ::testing::ValuesIn(PASSES),
                         testing_support::NameField{});

// A run that reads or does something beside the picture is drawn every
// time: drawn over itself twice, then what it reads changes.
struct OutsideCase {
    const char* name;
    std::function<void()> draw;
    std::function<void()> change;
};

const OutsideCase OUTSIDE[] = {
    {"the_clock",
     [] {
         locate(2, 2);
         print_text(time_text(), false);
     },
     [] { pc::machine().charge_ns(1'000'000'000); }},
    {"the_ticks_since_midnight",
     [] {
         locate(2, 2);
         print_number(seconds_since_midnight(), false);
     },
     [] { pc::machine().charge_ns(100'000'000); }},
    {"a_key",
     [] {
         locate(2, 2);
         const std::string k = read_key();
         print_text(k.empty() ? "-" : k, false);
     },
     [] {
         pc::machine().keyboard.push(pc::KeyPress{'x', 0});
     }},
    {"chance",
     [] {
         locate(2, 2);
         seed_random(7);
         print_number(std::floor(random_unit() * 10), false);
     },
     [] {}},
    {"the_retrace",
     [] {
         // Which part of a frame the run starts in decides how long it takes.
         draw_line(0, 0, 10, 0, 2);
         wait_retrace();
     },
     [] { pc::machine().charge_ns(5'000'000); }},
};

struct Drawn {
    Outcome end;
    std::int64_t last_ns = 0;
};

Drawn draw_outside_case(const OutsideCase& c, bool memory) {
    FreshMachine fresh(memory);
    pc::Machine& m = pc::machine();
    auto run = [&] { draw_as_before("outside", {}, c.draw); };
    run();
    run();
    run();
    c.change();
    const std::int64_t t0 = m.now_ns();
    run();
    return {outcome_now(), m.now_ns() - t0};
}

class DrawingRunsOutside : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(DrawingRunsOutside, ARunThatReadsBesideThePictureIsDrawnEveryTime) {
    const Drawn plain = draw_outside_case(GetParam(), false);
    const Drawn kept = draw_outside_case(GetParam(), true);
    EXPECT_TRUE(kept.end == plain.end);
    EXPECT_EQ(kept.last_ns, plain.last_ns);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingRunsOutside, ::testing::ValuesIn(OUTSIDE),
                         testing_support::NameField{});

// A run that is left by an exception is not kept, and the runs after it
// are drawn as they would be.
TEST(DrawingRuns, ARunLeftByAnExceptionIsNotKept) {
    auto passes = [](bool memory) {
        FreshMachine fresh(memory);
        int calls = 0;
        auto box = [&] {
            draw_box(10, 10, 40, 40, 3);
            ++calls;
            if (calls == 2) throw std::runtime_error("stop");
            locate(4, 4);
        };
        for (int i = 0; i < 4; ++i) {
            try {
                draw_as_before("box", {}, box);
            } catch (const std::runtime_error&) {
                locate(9, 9);
            }
        }
        // Inside another run, a run is a plain part of it.
        draw_as_before("outer", {}, [&] { draw_as_before("box", {}, box); });
        draw_as_before("outer", {}, [&] { draw_as_before("box", {}, box); });
        return std::pair(outcome_now(), calls);
    };
    const auto plain = passes(false);
    const auto kept = passes(true);
    EXPECT_TRUE(kept.first == plain.first);
    EXPECT_EQ(plain.second, 6);
    // Each box run found a picture or a cursor it had not left as it found
    // it, the thrown one too; only the second outer run was left out.
    EXPECT_EQ(kept.second, 5);
}

// Looking never counts as a change; writing through data() always does.
TEST(ScreenVersion, MovesWithEveryChangeAndNeverWithALook) {
    FreshMachine fresh(true);
    pc::Machine& m = pc::machine();
    std::uint64_t v = m.screen.version();
    (void)point(10, 10);
    (void)get_sprite(0, 0, 30, 30);
    (void)m.screen.pixels();
    EXPECT_EQ(m.screen.version(), v);
    const std::vector<std::function<void()>> changes = {
        [] { pset(1, 1, 3); },
        [] { draw_line(0, 5, 50, 5, 3); },
        [] { draw_box(0, 8, 50, 12, 3); },
        [] { draw_circle(100, 100, 10, 3); },
        [] { flood_fill(100, 100, 6, 3); },
        [] { fill_box(200, 0, 210, 10, 2); },
        [] { print_text("A", false); },
        [] { put_sprite(250, 150, get_sprite(95, 95, 105, 105)); },
        [] { clear_screen(); },
        [&m] { m.screen.data()[0] = 1; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        EXPECT_NE(m.screen.version(), v);
        v = m.screen.version();
    }
}

TEST(ScreenVersion, APictureDrawnOverAndBackGetsItsVersionBack) {
    FreshMachine fresh(true);
    pc::Machine& m = pc::machine();
    draw_circle(100, 100, 10, 5, 0, PI);
    const std::uint64_t in_5 = m.screen.version();
    const std::vector<std::uint8_t> picture_in_5(m.screen.pixels(),
                                                 m.screen.pixels() + pc::Screen::BYTES);
    draw_circle(100, 100, 10, 6, 0, PI);
    EXPECT_NE(m.screen.version(), in_5);
    draw_circle(100, 100, 10, 5, 0, PI);
    EXPECT_EQ(m.screen.version(), in_5);
    // Taken back only in part, the picture is a new one.
    draw_circle(100, 100, 10, 6, 0, PI);
    pset(110, 100, 5);
    draw_circle(100, 100, 10, 5, 0, PI);
    EXPECT_NE(m.screen.version(), in_5);
    EXPECT_EQ(std::vector<std::uint8_t>(m.screen.pixels(), m.screen.pixels() + pc::Screen::BYTES),
              picture_in_5);
}

TEST(ScreenVersion, ASharedFrameTakenOverIsANewPicture) {
    pc::Screen s;
    const std::uint64_t v = s.version();
    std::vector<std::uint8_t> shared(pc::Screen::BYTES, 7);
    s.use_storage(shared.data());
    EXPECT_NE(s.version(), v);
    EXPECT_EQ(s.pixels()[123], 7);
}

}  // namespace
