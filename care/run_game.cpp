// The course of one run of the game, from the cleared screen to the saved
// record: installation, loading, the egg image, catch-up, title, greeting or
// birth, the care loop or the end of life, and the end of the run.
#include <string_view>

#include "care/care.h"
#include "care/message_pools.h"
#include "care/record_choice.h"
#include "care/saving.h"
#include "care/screen_calls.h"
#include "colours/colours.h"
#include "panel/panel.h"
#include "platform/pc.h"
#include "readme/readme.h"
#include "scene/scene.h"

namespace {

struct Run {
    PetState pet;
    RunValues v;
    std::vector<std::string> fields;  // nuppel.npl as read
    bool installed = false;
    // Once true, stopping the program saves the pet; before, the record on
    // disk is the only truth and must not be touched.
    bool pet_in_hand = false;
    bool save_failed = false;
    // The installation, or the newborn's first save, could not write its
    // files: the run ends before a pet is played that would be lost.
    bool cannot_play = false;
    // Why the start installs anew over what stood there, for the note
    // beside a record put aside.
    std::string why_install;
};

void say(PetState& p, RunValues& v, std::string_view text) {
    v.message = text;
    speak(p, v);
}

bool read_path_file(RunValues& v) {
    if (!installed_here()) return false;
    // The path text only proves the game was installed; where the second
    // copies live is the game directory's business.
    v.root_path = root_path();
    return true;
}

// false when the game cannot set itself up here; a record that still holds
// a pet is kept aside before the new one is written.
bool install(Run& r) {
    const char* cannot =
        "Nuppelchen kann sich hier nicht einrichten; es schlüpft kein neues Küken: ";
    if (!run_command("cd >pfad.npl") || !read_path_file(r.v)) {
        report_problem(std::string(cannot) + "pfad.npl lässt sich nicht schreiben.");
        return false;
    }
    if (!keep_old_records(r.v.root_path, r.why_install)) return false;
    r.pet.new_pet = "ja";
    FieldWriter w;
    w.text(r.pet.new_pet);
    if (!write_file("nuppel.npl", w) || !run_command("copy nuppel.npl " + r.v.root_path)) {
        report_problem(std::string(cannot) + "der Stand lässt sich nicht speichern.");
        return false;
    }
    r.v.speed_count = 1000;
    write_speed(r.v.speed_count);
    r.installed = true;
    r.pet_in_hand = true;
    return true;
}

void prepare_egg(RunValues& v) {
    flood_fill(1, 1, colour::LIGHT_CYAN, colour::LIGHT_CYAN);
    draw_circle(100, 100, 30, colour::BLACK);
    flood_fill(100, 100, colour::WHITE, colour::BLACK);
    v.egg_sprite = get_sprite(70, 75, 130, 125);
    clear_screen();
}

void run_title_program() {
    FieldWriter yes;
    yes.text("ja");
    write_file("titel.npl", yes);
    FieldWriter no;
    no.text("nein");
    try {
        run_command("vorspann.exe");
    } catch (const pc::StopRun&) {
        write_file("titel.npl", no);
        throw;
    }
    write_file("titel.npl", no);
}

void greet(Run& r) {
    PetState& p = r.pet;
    draw_light(p.lights_out);
    draw_panel(p, r.v);
    draw_pet(p, r.v);
    if (is_set(p.dirty) && !is_dead(p.neglect)) show_dropping();
    if (!is_dead(p.neglect)) {
        if (is_set(p.asleep)) {
            say(p, r.v, "Hallo!! Lass mich bitte schlafen.");
        } else {
            say(p, r.v, pick_message(GREETING));
        }
    }
}

// false when the newborn could not be saved: it is not played, rather than
// cared for and lost at the next start.
bool birth(Run& r) {
    PetState& p = r.pet;
    RunValues& v = r.v;
    v.pet_x = PET_X;
    v.pet_y = NEWBORN_Y;
    p.neglect = 0;
    p.lights_out = FLAG_CLEAR;
    p.age_days = 0;
    p.sickness = 0;
    p.dirty = FLAG_CLEAR;
    p.saved_date = date_text();
    p.happiness = 2;
    p.asleep = FLAG_CLEAR;
    p.weight = 20;
    p.satiety = 0;
    // A whole record must fit before the egg hatches; "ja" still, so that a
    // start after a crash lets it hatch again.
    if (!save_record(p, v)) return false;
    FieldWriter born;
    born.text(date_text());
    write_file("geboren.npl", born);
    run_command("copy geboren.npl " + v.root_path);

    draw_light(p.lights_out);
    hatch_animation(v.egg_sprite, v.speed_count);
    draw_panel(p, v);
    draw_pet(p, v);
    say(p, v, "HALLO !!!");
    say(p, v, "Ich bin dein neues Nuppelchen!!!");
    say(p, v, "Du musst mich gut pflegen!!!");
    p.new_pet = "nein";
    p.satiety = 0;
    p.happiness = 2;
    // The newborn is on disk before the first care, not only at the end.
    return save_record(p, v);
}

// The record and the speed count go to disk; then the readme and the root
// copy. Nothing may stop the program half-way through this.
void save(Run& r) {
    const pc::DeferStop hold_stops;
    PetState& p = r.pet;
    renew_saved_moment(p, r.v);
    ++r.v.save_count;
    bool home = write_file("nuppel.npl", record_file(p, r.v.save_count));
    bool speed = write_speed(r.v.speed_count);
    write_readme();
    bool root = store_root_copy(p, r.v, home);
    report_unsaved(home, root, r.v.root_path);
    if (!home || !root || !speed) r.save_failed = true;
}

void leave(Run& r) {
    // Leaving a pet that is awake counts as neglect; there is no cap here.
    if (!is_set(r.pet.asleep)) add16(r.pet.neglect, 1);
}

void start_and_play(Run& r) {
    PetState& p = r.pet;
    RunValues& v = r.v;
    clear_screen();
    set_graphics_mode();
    seed_random(seconds_since_midnight());

    std::optional<std::vector<std::string>> fields;
    if (read_path_file(v)) {
        fields = read_trusted_record(v.root_path, &v.save_count);
        r.why_install = "kein lesbarer Stand beim Start";
    } else {
        r.why_install = "pfad.npl fehlte beim Start";
    }
    if (!fields) {
        if (!install(r)) {
            r.cannot_play = true;
            return;
        }
    } else {
        r.fields = std::move(*fields);
        load_speed(v);
    }
    prepare_egg(v);
    if (!r.installed) {
        clear_screen();
        p = convert_record(r.fields);
        r.pet_in_hand = true;
        catch_up(p, v);
        run_title_program();
        v.pet_x = PET_X;
        v.pet_y = NEWBORN_Y;
        if (p.new_pet == "nein") greet(r);
    }
    if (p.new_pet == "ja" && !birth(r)) {
        report_problem(
            "Das neue Nuppelchen kann nicht gespeichert werden und wird nicht gespielt.");
        r.pet_in_hand = false;
        r.cannot_play = true;
        return;
    }
    if (!is_dead(p.neglect)) {
        care_loop(p, v);
    } else {
        end_of_life(p, v);
    }
}

}  // namespace

int run_game() {
    Run r;
    try {
        start_and_play(r);
    } catch (const pc::StopRun& stop) {
        // The window was closed or the program told to stop: save the pet as
        // it is this moment, without the farewell animations.
        if (r.pet_in_hand) {
            leave(r);
            save(r);
        }
        return stop.exit_status != 0 ? stop.exit_status : (r.save_failed ? 1 : 0);
    }
    if (r.cannot_play) {
        clear_screen();
        return 1;
    }
    leave(r);
    try {
        screen_wipe(r.v.speed_count);
    } catch (const pc::StopRun&) {
        // Closed during the wipe: the record is what matters.
    }
    save(r);
    clear_screen();
    return r.save_failed ? 1 : 0;
}
