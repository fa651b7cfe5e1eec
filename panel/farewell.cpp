#include <vector>

#include "panel/panel.h"
#include "panel/speech_row.h"
#include "platform/pc.h"

namespace {

// Pacing, in busy_wait rounds for each unit of the speed count: at speed 1000
// each letter stands 0.1 s, and the last words stay about 2 s.
constexpr float LETTER_ROUNDS = 10.0f;
constexpr float FAREWELL_PAUSE_ROUNDS = 206.418f;

}  // namespace

// The dead pet's last words: spoken like a message, but slower, with a long
// pause and no beak. Every text is shown, even an empty one, which still
// waits and blanks the rows. The farewell for a pet that dies between 11
// and 19 days old has 41 letters; its last three run on into columns 1-3
// of row 3 and are blanked with the rest.
void show_farewell(std::string& message, float& speed_count) {
    const std::vector<std::string> letters = letters_of(message);
    std::string previous;
    for (std::size_t i = 1; i <= letters.size(); ++i) {
        if (!after_pause(previous)) play_music(BEEP);
        print_speech_letter(i, letters[i - 1]);
        previous = letters[i - 1];
        busy_wait(LETTER_ROUNDS * speed_count);
    }
    busy_wait(FAREWELL_PAUSE_ROUNDS * speed_count);
    blank_speech_rows(letters.size());
    message.clear();
}
