// The end of a pet that died while the player was away: last words, and a
// gravestone on paper if the player wants one.
#include <string>
#include <string_view>

#include "care/care.h"
#include "memorial/memorial.h"
#include "panel/panel.h"
#include "scene/scene.h"

namespace {

std::string_view last_words(std::int16_t age_days) {
    if (age_days >= 20) return "Ich war ja ziemlich alt.";
    if (age_days >= 11) return "Du hast dich zu wenig um mich gekuemmert.";
    return "Du hast mich im Stich gelassen!!";
}

bool is_answer(const std::string& k) {
    return k == "y" || k == "Y" || k == "n" || k == "N";
}

}  // namespace

void end_of_life(PetState& p, RunValues& v) {
    v.message = last_words(p.age_days);
    show_farewell(v.message, v.speed_count);

    // The key is read before the question is printed, so a key pressed
    // during the farewell can already be the answer. The question is printed
    // again in every pass; other keys are dropped.
    std::string answer;
    for (;;) {
        answer = read_key();
        locate(22, 2);
        print_text("Willst du einen Grabstein printen? (y/n)", true);
        if (is_answer(answer)) break;
    }
    // Marked before the printer is touched, so a failed printout still lets
    // the next start hatch a new pet.
    p.new_pet = "ja";
    if (answer == "y" || answer == "Y") {
        // The wipe opens the gravestone's notice on a cleared screen; the
        // memorial itself draws no scene.
        screen_wipe(v.speed_count);
        print_gravestone();
    }
}
