#include <string>
#include <vector>

#include "colours/colours.h"
#include "panel/panel.h"
#include "panel/speech_row.h"
#include "pet/rules.h"
#include "platform/pc.h"

namespace {

constexpr int BODY = colour::YELLOW;
constexpr int BEAK_EDGE = colour::ORANGE;
constexpr int BEAK_FILL = colour::AMBER;
constexpr std::int16_t MOUTH_OPEN = 3;
// The text the pet "says" while it eats: silent, no pause, just chewing.
const std::string CHEWING(10, ' ');
// Pacing, in busy_wait rounds for each unit of the speed count: at speed 1000
// each letter stands about 0.1 s, and the whole text is left to be read for
// about 0.75 s before it is blanked.
constexpr float LETTER_ROUNDS = 10.283f;
constexpr float READING_PAUSE_ROUNDS = 76.418f;

// The beak the pet talks with, where draw_scene drew it: the child and the
// youth have the large one; the grown hen's head sits higher.
struct Beak {
    int x;
    int y;  // the pet's reference height; the beak's middle is 4 below
    int r;
};

Beak beak_for(std::int16_t pet_x, std::int16_t& pet_y, std::int16_t age_days) {
    const PetStage stage = stage_of(age_days);
    if (stage == PetStage::ADULT) pet_y = ADULT_HEAD_Y;
    const bool large = stage == PetStage::CHILD || stage == PetStage::YOUTH;
    return {pet_x, pet_y, large ? 6 : 4};
}

void draw_half(const Beak& b, int mid_y, double start, double end, int c) {
    draw_circle(b.x, mid_y, b.r, c, start, end);
    draw_line(b.x - b.r, mid_y, b.x + b.r, mid_y, c);
}

void draw_lower(const Beak& b, int m, int c) {
    draw_half(b, b.y + m + 4, PI, 2 * PI, c);
}
void draw_upper(const Beak& b, int c) {
    draw_half(b, b.y + 4, 0, PI, c);
}

void draw_talking_beak(const Beak& b, int m) {
    draw_lower(b, m, BEAK_EDGE);
    flood_fill(b.x, b.y + m + 5, BEAK_FILL, BEAK_EDGE);
    draw_upper(b, BEAK_EDGE);
    flood_fill(b.x, b.y + 3, BEAK_FILL, BEAK_EDGE);
}

// The lower half goes back into the body. Erasing it also takes away the
// middle line the two halves share, so the upper half is closed again: the
// large one with its orange edge, the small one only in body colour.
void take_lower_half_away(const Beak& b, int m) {
    draw_lower(b, m, BODY);
    flood_fill(b.x, b.y + m + 5, BODY, BODY);
    const int edge = b.r == 6 ? BEAK_EDGE : BODY;
    draw_upper(b, edge);
    flood_fill(b.x, b.y + 3, BEAK_FILL, edge);
}

}  // namespace

void show_message(std::int16_t& pet_x, std::int16_t& pet_y, std::int16_t& mouth_offset,
                  std::string& message, std::int16_t& age_days, float& speed_count) {
    if (message.empty()) return;
    const std::string text = message;
    const std::vector<std::string> letters = letters_of(text);
    std::string previous;
    std::size_t shown_bytes = 0;
    for (std::size_t i = 1; i <= letters.size(); ++i) {
        const std::string& letter = letters[i - 1];
        const bool chewing = text.compare(shown_bytes, std::string::npos, CHEWING) == 0;
        if (!chewing && !after_pause(previous)) play_music(BEEP);
        print_speech_letter(i, letter);
        previous = letter;
        shown_bytes += letter.size();
        mouth_offset = i % 2 == 0 ? MOUTH_OPEN : 0;
        const Beak beak = beak_for(pet_x, pet_y, age_days);
        draw_talking_beak(beak, mouth_offset);
        busy_wait(LETTER_ROUNDS * speed_count);
        wait_retrace();
        take_lower_half_away(beak, mouth_offset);
    }
    mouth_offset = 0;
    draw_talking_beak(beak_for(pet_x, pet_y, age_days), mouth_offset);
    if (text != CHEWING) busy_wait(READING_PAUSE_ROUNDS * speed_count);
    blank_speech_rows(letters.size());
    message.clear();
}
