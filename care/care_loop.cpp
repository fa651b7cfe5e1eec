// The care loop: one key per pass, the pet's needs on wall-clock timers, its
// complaints and the player's care actions. The groups run in a fixed order
// and each sees what the ones before it left; the order is the game's logic,
// so they are called strictly one after the other, with the panel redrawn
// and the pet's words spoken at the points between them where the game did.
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
// Keys the loop sets itself so later groups of the pass leave the real key be.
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

void start(PetState& p, LoopValues& loop) {
    loop.digest_timer = DIGEST_IDLE_START;
    loop.complaint_timer = now();
    loop.sleep_timer = now();
    loop.digest_count = 0;
    loop.saved_at = now();
    // A sleeping pet is sleepy from the start, so darkness does not wake it.
    if (is_set(p.asleep)) loop.sleep_timer = now() - 300;
}

// Illness: the pet shows it and, in the light, complains every 10 s; the
// injection ("4") cures it.
void illness(PetState& p, RunValues& v, LoopValues& loop) {
    if (is_ill(p) && !is_set(loop.sick_shown)) {
        loop.complaint_timer = now();
        draw_pet(p, v);
        loop.sick_shown = FLAG_SET;
    }
    if (v.key == "o") p.sickness = 20;
    if (v.key == "4" && is_ill(p) && lit(p)) {
        inject_animation(p.age_days, v.speed_count);
        p.sickness = 0;
        v.message = "Au, das hat weh getan!!";
        draw_pet(p, v);
        v.key = AFTER_INJECTION;
    }
    if (is_well(p)) loop.sick_shown = FLAG_CLEAR;
    if (is_ill(p) && lit(p) && elapsed(loop.complaint_timer) > 10) {
        v.message = pick_message(SICK);
        loop.complaint_timer = now();
        add_neglect(p, 2, 57);
    }
}

// The games, for a pet fed enough to play. Their time does not count for the
// pet's needs, so the timers are carried over it.
void play(PetState& p, RunValues& v, LoopValues& loop) {
    if (!(v.key == "2" && p.satiety > 3 && lit(p))) return;
    float digest = elapsed(loop.digest_timer);
    float complaint = elapsed(loop.complaint_timer);
    float stink = elapsed(loop.stink_timer);
    games_menu(p.weight, p.age_days, v.lose_food_unit, v.lose_heart, v.key, p.satiety, p.happiness,
               v.speed_count);
    loop.digest_timer = now() - digest;
    loop.complaint_timer = now() - complaint;
    loop.stink_timer = now() - stink;
    if (is_set(p.dirty)) show_dropping();  // the games drew the room anew
}

// Digestion: a dropping 20 s after the pet is well fed, a food unit for
// every second one.
void digestion(PetState& p, RunValues& v, LoopValues& loop) {
    if (p.satiety > 3 && !is_set(loop.digest_armed)) {
        loop.digest_timer = now();
        loop.digest_armed = FLAG_SET;
    }
    if (elapsed(loop.digest_timer) > 20 && lit(p)) {
        p.dirty = FLAG_SET;
        loop.digest_armed = FLAG_CLEAR;
        loop.digest_timer = DIGEST_IDLE_AFTER_DROPPING;
        show_dropping();
        add16(p.weight, -5);
        loop.digest_count += 1;
    }
    if (loop.digest_count == 2 && p.satiety > 0) {
        v.lose_food_unit = FLAG_SET;
        loop.digest_count = 0;
    }
}

// A dropping: in the light, a complaint about it every 15 s that makes the pet
// a little ill, and cleaning it away ("3").
void dropping(PetState& p, RunValues& v, LoopValues& loop) {
    if (lit(p) && is_set(p.dirty) && !is_set(loop.stink_armed)) {
        loop.stink_timer = now();
        loop.stink_armed = FLAG_SET;
    }
    if (is_set(p.dirty) && elapsed(loop.stink_timer) > 15 && lit(p)) {
        v.message = pick_message(DIRT);
        p.sickness += 1;
        loop.stink_armed = FLAG_CLEAR;
        add_neglect(p, 1, 59);
    }
    if (v.key == "3" && is_set(p.dirty) && lit(p)) {
        clean_animation(p.age_days, v.speed_count);
        v.message = "Schon besser!";
        p.dirty = FLAG_CLEAR;
        v.key = SETTLED;
    }
}

// Hunger: in the light, a pet fed less than 3 complains every 10 s and loses
// weight.
void hunger(PetState& p, RunValues& v, LoopValues& loop) {
    if (!(p.satiety < 3 && elapsed(loop.complaint_timer) > 10 && lit(p))) return;
    v.message = pick_message(HUNGER);
    add16(p.weight, -1);
    speak(p, v);
    loop.complaint_timer = now();
    draw_pet(p, v);
    add_neglect(p, 1, 59);
}

// Feeding ("1") up to 5. The press that fills the pet up is not refused;
// only a press in a later pass is.
void feeding(PetState& p, RunValues& v, LoopValues& loop) {
    if (loop.overfed_state == OVERFED_JUST_FULL) loop.overfed_state = OVERFED_FULL;
    if (p.satiety < 5) loop.overfed_state = OVERFED_NONE;
    if (v.key == "1" && p.satiety < 5 && lit(p)) {
        add16(p.satiety, 1);
        add16(p.weight, 10);
        v.message = "          ";  // shown as chewing, without text or sound
    }
    if (v.key == "1" && p.satiety == 5 && loop.overfed_state != OVERFED_FULL)
        loop.overfed_state = OVERFED_JUST_FULL;
}

// Food for a pet that is full, and cleaning where there is nothing to clean,
// are refused and cost a heart, if there is one.
void refuse_food_or_cleaning(PetState& p, RunValues& v, LoopValues& loop) {
    if (loop.overfed_state == OVERFED_FULL && v.key == "1" && lit(p)) {
        v.message = pick_message(FULL);
        if (p.happiness > 0) v.lose_heart = FLAG_SET;
        draw_pet(p, v);
        add_neglect(p, 1, 59);
    }
    if (v.key == "3" && !is_set(p.dirty) && lit(p)) {
        v.message = pick_message(CLEAN);
        if (p.happiness > 0) v.lose_heart = FLAG_SET;
        p.dirty = FLAG_CLEAR;
        draw_pet(p, v);
        add_neglect(p, 1, 59);
    }
}

// Play for a pet too hungry to play, and an injection for a well pet, are
// refused; the needless injection costs a heart.
void refuse_play_or_injection(PetState& p, RunValues& v) {
    if (v.key == "2" && p.satiety <= 3 && lit(p)) {
        v.message = pick_message(PLAY);
        draw_pet(p, v);
        add_neglect(p, 1, 59);
    }
    if (v.key == "4" && is_well(p) && lit(p)) {
        v.message = pick_message(INJECT);
        v.lose_heart = FLAG_SET;  // even without hearts; the panel keeps them at 0
        draw_pet(p, v);
        add_neglect(p, 1, 59);
    }
}

// The light ("5"): switching it on wakes the pet. light_switched keeps the
// press that switched the light on from switching it off again in the same
// pass.
void light(PetState& p, RunValues& v, LoopValues& loop) {
    if (v.key == "5" && dark(p)) {
        p.lights_out = FLAG_CLEAR;
        p.asleep = FLAG_CLEAR;
        loop.light_switched = FLAG_SET;
        draw_light(p.lights_out);
        draw_pet(p, v);
        draw_panel(p, v);
        if (is_set(p.dirty)) show_dropping();
    }
    if (v.key == "5" && lit(p) && !is_set(loop.light_switched)) {
        p.lights_out = FLAG_SET;
        draw_light(p.lights_out);
        draw_pet(p, v);
        if (is_set(p.dirty)) show_dropping();
    }
    loop.light_switched = FLAG_CLEAR;
}

// Sleepiness, and going to bed at the right time.
void bedtime(PetState& p, RunValues& v, LoopValues& loop) {
    if (elapsed(loop.complaint_timer) > 10 && elapsed(loop.sleep_timer) > 60 && lit(p) &&
        p.satiety > 2) {
        v.message = pick_message(SLEEPY);
        loop.complaint_timer = now();
        p.sickness += 1;
    }
    // Too hungry to sleep: sleepiness comes back 15 s later.
    if (elapsed(loop.sleep_timer) > 60 && p.satiety < 3) loop.sleep_timer = now() - 45;
    if (dark(p) && elapsed(loop.complaint_timer) > 5 && elapsed(loop.sleep_timer) < 60) {
        v.message = pick_message(AWAKE);
        loop.complaint_timer = now();
        p.sickness += 1;
    }
    if (!is_set(p.asleep) && elapsed(loop.sleep_timer) > 60 && dark(p) && p.satiety > 3) {
        v.message = "Gute Nacht!!!";
        p.asleep = FLAG_SET;
        speak(p, v);
        v.key = SETTLED;
    }
}

// Every minute the pet is saved as leaving would save it, without the point
// for leaving an awake pet, so a crash or a power cut costs at most that
// minute. Past midnight the clock reads less than the timer: save then too.
void save_now_and_then(PetState& p, RunValues& v, LoopValues& loop) {
    float since = elapsed(loop.saved_at);
    if (since >= 0 && since < SAVE_EVERY_S) return;
    save_record(p, v);
    loop.saved_at = now();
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

// Every key redraws the pet; a sleeping pet refuses the actions.
void any_key(PetState& p, RunValues& v) {
    if (v.key.empty()) return;
    if (is_set(p.asleep)) {
        for (const auto& refusal : SLEEP_REFUSALS) {
            if (v.key == refusal.key) {
                v.lose_heart = FLAG_SET;
                v.message = refusal.message;
            }
        }
    }
    draw_pet(p, v);
    speak(p, v);
}

}  // namespace

void care_loop(PetState& p, RunValues& v) {
    LoopValues loop;
    start(p, loop);
    for (;;) {
        v.key = read_key();
        illness(p, v, loop);
        speak(p, v);
        play(p, v, loop);
        draw_panel(p, v);
        digestion(p, v, loop);
        draw_panel(p, v);
        dropping(p, v, loop);
        hunger(p, v, loop);
        feeding(p, v, loop);
        speak(p, v);
        refuse_food_or_cleaning(p, v, loop);
        speak(p, v);
        refuse_play_or_injection(p, v);
        light(p, v, loop);
        bedtime(p, v, loop);
        any_key(p, v);
        save_now_and_then(p, v, loop);
        if (v.key == ESC) {
            v.message = pick_message(GOODBYE);
            speak(p, v);
            return;
        }
    }
}
