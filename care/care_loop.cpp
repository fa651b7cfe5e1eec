// The care loop: one key per pass, the pet's needs on wall-clock timers, its
// complaints and the player's care actions. The steps run in a fixed order
// and each sees what the ones before it left; the order is the game's logic,
// so the groups below are called strictly one after the other.
#include <array>
#include <string>
#include <string_view>

#include "care/care.h"
#include "care/message_pools.h"
#include "care/saving.h"
#include "care/screen_calls.h"
#include "games/games.h"
#include "panel/panel.h"
#include "scene/scene.h"

namespace {

// The loop's own values; none is saved, all start at 0 with the run.
struct LoopValues {
    float digest_timer = 0;     // start of the wait for the next dropping
    float digest_armed = 0;     // FLAG_SET while digest_timer runs
    float digest_count = 0;     // droppings since a food unit was digested
    float complaint_timer = 0;  // the last complaint about hunger, illness or sleep
    float sleep_timer = 0;      // the pet is sleepy once this is 60 s old
    float stink_timer = 0;      // start of the wait for a complaint about a dropping
    std::int16_t stink_armed = 0;
    std::int16_t overfed_state = 0;  // 2: just filled up; 3: full, refuses food
    float sick_shown = 0;            // the scene shows the present illness
    float light_switched = 0;        // key "5" switched the light on in this pass
    float saved_at = 0;              // the last save of the pet during the loop
};

// Far enough ahead that no dropping comes before digestion is armed.
constexpr float DIGEST_IDLE_START = 1000000;
constexpr float DIGEST_IDLE_AFTER_DROPPING = 10000000;
constexpr std::int16_t OVERFED_JUST_FULL = 2;
constexpr std::int16_t OVERFED_FULL = 3;
constexpr std::int16_t OVERFED_NONE = 123;
constexpr std::string_view ESC = "\x1b";
// Keys the loop sets itself so later steps of the pass leave the real key be.
constexpr std::string_view AFTER_INJECTION = "w";
constexpr std::string_view SETTLED = "s";

// Midnight: every timer is a reading of seconds_since_midnight, and nothing
// corrects them when the clock returns to 0. A timer set before midnight then
// shows a negative elapsed time and does not fire until it is set anew, so
// after midnight the pet goes quiet about the needs still waiting on old
// timers. Nothing divides by or waits on a time, so that is all that happens.
float now() {
    return seconds_since_midnight();
}
float elapsed(float timer) {
    return now() - timer;
}

bool lit(const PetState& p) {
    return !is_set(p.lights_out);
}
bool dark(const PetState& p) {
    return is_set(p.lights_out);
}

// Neglect grows only while it is below the limit, which keeps the loop itself
// from ever killing the pet.
void add_neglect(PetState& p, int n, int below) {
    if (p.neglect < below) add16(p.neglect, n);
}

void start(PetState& p, LoopValues& v) {
    v.digest_timer = DIGEST_IDLE_START;
    v.complaint_timer = now();
    v.sleep_timer = now();
    v.digest_count = 0;
    v.saved_at = now();
    // A sleeping pet is sleepy from the start, so darkness does not wake it.
    if (is_set(p.asleep)) v.sleep_timer = now() - 300;
}

// Steps 2 to 6: illness and the injection.
void illness(PetState& p, RunValues& r, LoopValues& v) {
    if (is_ill(p) && !is_set(v.sick_shown)) {
        v.complaint_timer = now();
        draw_pet(p, r);
        v.sick_shown = FLAG_SET;
    }
    if (r.key == "o") p.sickness = 20;
    if (r.key == "4" && is_ill(p) && lit(p)) {
        inject_animation(p.age_days, r.speed_count);
        p.sickness = 0;
        r.message = "Au, das hat weh getan!!";
        draw_pet(p, r);
        r.key = AFTER_INJECTION;
    }
    if (is_well(p)) v.sick_shown = FLAG_CLEAR;
    if (is_ill(p) && lit(p) && elapsed(v.complaint_timer) > 10) {
        r.message = pick_message(SICK);
        v.complaint_timer = now();
        add_neglect(p, 2, 57);
    }
}

// Step 8: the games. Their time does not count for the pet's needs, so the
// timers are carried over it.
void play(PetState& p, RunValues& r, LoopValues& v) {
    if (!(r.key == "2" && p.satiety > 3 && lit(p))) return;
    float digest = elapsed(v.digest_timer);
    float complaint = elapsed(v.complaint_timer);
    float stink = elapsed(v.stink_timer);
    games_menu(p.weight, p.age_days, r.lose_food_unit, r.lose_heart, r.key, p.satiety, p.happiness,
               r.speed_count);
    v.digest_timer = now() - digest;
    v.complaint_timer = now() - complaint;
    v.stink_timer = now() - stink;
    if (is_set(p.dirty)) show_dropping();  // the games drew the room anew
}

// Steps 10 to 12: a dropping 20 s after the pet is well fed, a food unit
// for every second one.
void digestion(PetState& p, RunValues& r, LoopValues& v) {
    if (p.satiety > 3 && !is_set(v.digest_armed)) {
        v.digest_timer = now();
        v.digest_armed = FLAG_SET;
    }
    if (elapsed(v.digest_timer) > 20 && lit(p)) {
        p.dirty = FLAG_SET;
        v.digest_armed = FLAG_CLEAR;
        v.digest_timer = DIGEST_IDLE_AFTER_DROPPING;
        show_dropping();
        add16(p.weight, -5);
        v.digest_count += 1;
    }
    if (v.digest_count == 2 && p.satiety > 0) {
        r.lose_food_unit = FLAG_SET;
        v.digest_count = 0;
    }
}

// Steps 14 to 16: complaints about a dropping, and cleaning it away.
void dropping(PetState& p, RunValues& r, LoopValues& v) {
    if (lit(p) && is_set(p.dirty) && !is_set(v.stink_armed)) {
        v.stink_timer = now();
        v.stink_armed = FLAG_SET;
    }
    if (is_set(p.dirty) && elapsed(v.stink_timer) > 15 && lit(p)) {
        r.message = pick_message(DIRT);
        p.sickness += 1;
        v.stink_armed = FLAG_CLEAR;
        add_neglect(p, 1, 59);
    }
    if (r.key == "3" && is_set(p.dirty) && lit(p)) {
        clean_animation(p.age_days);
        r.message = "Schon besser!";
        p.dirty = FLAG_CLEAR;
        r.key = SETTLED;
    }
}

// Step 17.
void hunger(PetState& p, RunValues& r, LoopValues& v) {
    if (!(p.satiety < 3 && elapsed(v.complaint_timer) > 10 && lit(p))) return;
    r.message = pick_message(HUNGER);
    add16(p.weight, -1);
    speak(p, r);
    v.complaint_timer = now();
    draw_pet(p, r);
    add_neglect(p, 1, 59);
}

// Steps 18 to 20. The press that fills the pet up is not refused; only a
// press in a later pass is.
void feeding(PetState& p, RunValues& r, LoopValues& v) {
    if (v.overfed_state == OVERFED_JUST_FULL) v.overfed_state = OVERFED_FULL;
    if (p.satiety < 5) v.overfed_state = OVERFED_NONE;
    if (r.key == "1" && p.satiety < 5 && lit(p)) {
        add16(p.satiety, 1);
        add16(p.weight, 10);
        r.message = "          ";  // shown as chewing, without text or sound
    }
    if (r.key == "1" && p.satiety == 5 && v.overfed_state != OVERFED_FULL)
        v.overfed_state = OVERFED_JUST_FULL;
}

// Steps 22 and 23.
void refuse_food_or_cleaning(PetState& p, RunValues& r, LoopValues& v) {
    if (v.overfed_state == OVERFED_FULL && r.key == "1" && lit(p)) {
        r.message = pick_message(FULL);
        if (p.happiness > 0) r.lose_heart = FLAG_SET;
        draw_pet(p, r);
        add_neglect(p, 1, 59);
    }
    if (r.key == "3" && !is_set(p.dirty) && lit(p)) {
        r.message = pick_message(CLEAN);
        if (p.happiness > 0) r.lose_heart = FLAG_SET;
        p.dirty = FLAG_CLEAR;
        draw_pet(p, r);
        add_neglect(p, 1, 59);
    }
}

// Steps 25 and 26.
void refuse_play_or_injection(PetState& p, RunValues& r) {
    if (r.key == "2" && p.satiety <= 3 && lit(p)) {
        r.message = pick_message(PLAY);
        draw_pet(p, r);
        add_neglect(p, 1, 59);
    }
    if (r.key == "4" && is_well(p) && lit(p)) {
        r.message = pick_message(INJECT);
        r.lose_heart = FLAG_SET;  // even without hearts; the panel keeps them at 0
        draw_pet(p, r);
        add_neglect(p, 1, 59);
    }
}

// Steps 27 to 29. light_switched keeps the press that switched the light on
// from switching it off again in the same pass.
void light(PetState& p, RunValues& r, LoopValues& v) {
    if (r.key == "5" && dark(p)) {
        p.lights_out = FLAG_CLEAR;
        p.asleep = FLAG_CLEAR;
        v.light_switched = FLAG_SET;
        draw_light(p.lights_out);
        draw_pet(p, r);
        draw_panel(p, r);
        if (is_set(p.dirty)) show_dropping();
    }
    if (r.key == "5" && lit(p) && !is_set(v.light_switched)) {
        p.lights_out = FLAG_SET;
        draw_light(p.lights_out);
        draw_pet(p, r);
        if (is_set(p.dirty)) show_dropping();
    }
    v.light_switched = FLAG_CLEAR;
}

// Steps 30 to 33: sleepiness, and going to bed at the right time.
void bedtime(PetState& p, RunValues& r, LoopValues& v) {
    if (elapsed(v.complaint_timer) > 10 && elapsed(v.sleep_timer) > 60 && lit(p) && p.satiety > 2) {
        r.message = pick_message(SLEEPY);
        v.complaint_timer = now();
        p.sickness += 1;
    }
    // Too hungry to sleep: sleepiness comes back 15 s later.
    if (elapsed(v.sleep_timer) > 60 && p.satiety < 3) v.sleep_timer = now() - 45;
    if (dark(p) && elapsed(v.complaint_timer) > 5 && elapsed(v.sleep_timer) < 60) {
        r.message = pick_message(AWAKE);
        v.complaint_timer = now();
        p.sickness += 1;
    }
    if (!is_set(p.asleep) && elapsed(v.sleep_timer) > 60 && dark(p) && p.satiety > 3) {
        r.message = "Gute Nacht!!!";
        p.asleep = FLAG_SET;
        speak(p, r);
        r.key = SETTLED;
    }
}

// Every minute the pet is saved as leaving would save it, without the point
// for leaving an awake pet, so a crash or a power cut costs at most that
// minute. Past midnight the clock reads less than the timer: save then too.
void save_now_and_then(PetState& p, RunValues& r, LoopValues& v) {
    float since = elapsed(v.saved_at);
    if (since >= 0 && since < SAVE_EVERY_S) return;
    save_record(p, r);
    v.saved_at = now();
}

struct SleepRefusal {
    std::string_view key;
    std::string_view message;
};
constexpr std::array<SleepRefusal, 4> SLEEP_REFUSALS = {{
    {"1", "Ich kann nicht im Schlaf essen!"},
    {"2", "Ich bin am schlafen!!!"},
    {"3", "Putze nicht wenn ich schlafe!!!"},
    {"4", "Lass mich in Ruh!!!"},
}};

// Step 34: every key redraws the pet; a sleeping pet refuses the actions.
void any_key(PetState& p, RunValues& r) {
    if (r.key.empty()) return;
    if (is_set(p.asleep)) {
        for (const auto& refusal : SLEEP_REFUSALS) {
            if (r.key == refusal.key) {
                r.lose_heart = FLAG_SET;
                r.message = refusal.message;
            }
        }
    }
    draw_pet(p, r);
    speak(p, r);
}

}  // namespace

void care_loop(PetState& p, RunValues& r) {
    LoopValues v;
    start(p, v);
    for (;;) {
        r.key = read_key();                // 1
        illness(p, r, v);                  // 2-6
        speak(p, r);                         // 7
        play(p, r, v);                     // 8
        draw_panel(p, r);                       // 9
        digestion(p, r, v);                // 10-12
        draw_panel(p, r);                       // 13
        dropping(p, r, v);                 // 14-16
        hunger(p, r, v);                   // 17
        feeding(p, r, v);                  // 18-20
        speak(p, r);                         // 21
        refuse_food_or_cleaning(p, r, v);  // 22-23
        speak(p, r);                         // 24
        refuse_play_or_injection(p, r);    // 25-26
        light(p, r, v);                    // 27-29
        bedtime(p, r, v);                  // 30-33
        any_key(p, r);                     // 34
        save_now_and_then(p, r, v);
        if (r.key == ESC) {                // 35
            r.message = pick_message(GOODBYE);
            speak(p, r);
            return;
        }
    }
}
