// PLAY: the notes of a music string go to the speaker's queue; foreground
// notes hold the program for their length.
#include "platform/devices/speaker.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"

void play_music(std::string_view s) {
    pc::drawing::looked_outside();
    pc::Machine& m = pc::machine();
    for (const pc::Note& n : pc::parse_music(s, m.speaker.state())) {
        // The queue is the BIOS's: when a note and its rest find no room,
        // the caller waits for the oldest entries to finish playing.
        while (!m.speaker.has_room(m.now_us())) m.charge_us(m.speaker.oldest_end_us() - m.now_us());
        pc::Tone tone = m.speaker.queue(n, m.now_us());
        if (m.frontend() != nullptr) m.frontend()->tone(tone);
        if (!n.background) m.charge_us(m.speaker.busy_until_us() - m.now_us());
    }
}
