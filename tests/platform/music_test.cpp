/*
 * Checks how a string of notes and settings becomes timed tones, first by parsing alone and then
 * by playing it on a test machine. The parsing tests pass strings to parse_music together with a
 * MusicState, which carries octave, length and background from one call to the next, and compare
 * the notes returned. The timing tests call play_music and hold the tones that reach the test
 * frontend against the machine's clock. All times are microseconds of machine time, so the speed
 * of the computer does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devices/speaker.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"

namespace {

using pc::MusicState;
using pc::Note;

// sound_us and silent_us together are the whole length of the note; the next one starts after
// both.
struct Expected {
    double freq_hz;
    std::int64_t sound_us;
    std::int64_t silent_us;
    bool background;
};

struct ParseCase {
    const char* text;
    std::vector<Expected> notes;
};

// A quarter at tempo 120 lasts 500,000 us. Seven eighths of it sound, 437,500, and the remaining
// 62,500 are silent.
constexpr std::int64_t Q_SOUND = 437'500, Q_REST = 62'500;  // a quarter at tempo 120

// Length n lasts 2,000,000 / n us: l5 gives 400,000, split into 350,000 and 50,000. A dot adds
// half, so a dotted quarter lasts 750,000. A number after a note, as in a8, holds for that note
// alone.
const std::vector<ParseCase> PARSE_CASES = {
    {"", {}},
    {"c", {{523.251, Q_SOUND, Q_REST, false}}},  // program start: octave 4, quarters
    {"o3 l4 a", {{440.0, Q_SOUND, Q_REST, false}}},
    {"O3A", {{440.0, Q_SOUND, Q_REST, false}}},
    {"o 3 l 8 a", {{440.0, 218'750, 31'250, false}}},  // blanks anywhere
    {"o1 c o6 b", {{65.406, Q_SOUND, Q_REST, false}, {3951.07, Q_SOUND, Q_REST, false}}},
    {"o1 l30 MB d", {{73.416, 58'333, 8'334, true}}},
    {"MB o1 l60 cdcfcgdfc",
     {{65.406, 29'167, 4'166, true},
      {73.416, 29'167, 4'166, true},
      {65.406, 29'167, 4'166, true},
      {87.307, 29'167, 4'166, true},
      {65.406, 29'167, 4'166, true},
      {97.999, 29'167, 4'166, true},
      {73.416, 29'167, 4'166, true},
      {87.307, 29'167, 4'166, true},
      {65.406, 29'167, 4'166, true}}},
    {"mb o1 l5 c", {{65.406, 350'000, 50'000, true}}},
    {"o3 a# b- c+ e#",
     {{466.164, Q_SOUND, Q_REST, false},
      {466.164, Q_SOUND, Q_REST, false},
      {277.183, Q_SOUND, Q_REST, false},
      {349.228, Q_SOUND, Q_REST, false}}},
    {"o3 l4 a8 a a.",
     {{440.0, 218'750, 31'250, false},
      {440.0, Q_SOUND, Q_REST, false},
      {440.0, 656'250, 93'750, false}}},
    {"MFG", {{783.991, Q_SOUND, Q_REST, false}}},
    {"mn ml ms o3 a", {{440.0, Q_SOUND, Q_REST, false}}},
    {"mb mf o3 a", {{440.0, Q_SOUND, Q_REST, false}}},
    // Out of range values leave the old setting; stray characters are skipped.
    {"o9 l0 l65 a", {{880.0, Q_SOUND, Q_REST, false}}},
    {"x!9 ?o3 ,a z t120 p4 n20", {{440.0, Q_SOUND, Q_REST, false}}},
    {"o", {}},
    {"m", {}},
    {"c-", {{493.883, Q_SOUND, Q_REST, false}}},  // C flat falls into the octave below
    {"l99999999999999999999 a", {{880.0, Q_SOUND, Q_REST, false}}},
};

TEST(ParseMusic, TableOfStrings) {
    for (const ParseCase& c : PARSE_CASES) {
        SCOPED_TRACE(c.text);
        // A new state for each string, so no case depends on the settings of the one before.
        MusicState st;
        std::vector<Note> got = pc::parse_music(c.text, st);
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(got.size(), c.notes.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].freq_hz, c.notes[i].freq_hz, 0.01) << "note " << i;
            EXPECT_EQ(got[i].sound_us, c.notes[i].sound_us) << "note " << i;
            EXPECT_EQ(got[i].silent_us, c.notes[i].silent_us) << "note " << i;
            EXPECT_EQ(got[i].background, c.notes[i].background) << "note " << i;
        }
    }
}

TEST(ParseMusic, SettingsStayInForceForLaterStrings) {
    MusicState st;
    pc::parse_music("mb o1 l60", st);
    std::vector<Note> later = pc::parse_music("c", st);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_TRUE(later[0].background);
    EXPECT_NEAR(later[0].freq_hz, 65.406, 0.01);
    // 2,000,000 / 60 is 33,333 in whole microseconds, so the length set by the first string still
    // holds.
    EXPECT_EQ(later[0].sound_us + later[0].silent_us, 33'333);
    // Changes the background setting alone; octave and length keep their values.
    pc::parse_music("mf", st);
    EXPECT_FALSE(st.background);
    EXPECT_EQ(st.octave, 1);
    EXPECT_EQ(st.length, 60);
}

TEST(ParseMusic, ARowOfDotsStopsGrowingANoteAtAMinute) {
    MusicState st;
    // A whole note lasts 2 s and each dot makes it half as long again, so 5000 dots without a
    // limit would overflow 64 bits. The bound of 90 s is one minute with one more dot applied.
    auto notes = pc::parse_music("l1 c" + std::string(5000, '.'), st);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_GT(notes[0].sound_us, 0);
    EXPECT_GT(notes[0].silent_us, 0);
    EXPECT_LE(notes[0].sound_us + notes[0].silent_us, 90'000'000) << "about a minute at most";
}

// The arguments are the octave and the semitone above its C. Twelve semitones double the
// frequency, so semitone 9 is 440 Hz in octave 3 and 880 Hz in octave 4.
TEST(NoteFrequency, EqualTemperamentAroundMiddleC) {
    EXPECT_NEAR(pc::note_frequency(3, 0), 261.626, 0.001);
    EXPECT_NEAR(pc::note_frequency(3, 9), 440.0, 1e-9);
    EXPECT_NEAR(pc::note_frequency(1, 0), 65.406, 0.001);
    EXPECT_NEAR(pc::note_frequency(4, 9), 880.0, 1e-9);
}

// ------------------------------------------------------- playing on the machine

struct SpeakerTiming : ::testing::Test {
    // Declared before t0, whose initialiser reads this machine's clock.
    testing_support::TestMachine tm;
    std::int64_t t0 = tm.m.now_us();
};

TEST_F(SpeakerTiming, BackgroundNotesQueueBehindEachOtherAndReturnAtOnce) {
    play_music("MB o1 l60 c");
    // Names no mode, octave or length: the settings of the first string are still in force, so
    // these notes are queued as well.
    play_music("dc");
    EXPECT_EQ(tm.m.now_us(), t0);
    ASSERT_EQ(tm.frontend.tones.size(), 3u);
    const std::int64_t whole = 33'333;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tm.frontend.tones[i].start_us, t0 + i * whole);
        EXPECT_EQ(tm.frontend.tones[i].duration_us, 29'167);
        EXPECT_GT(tm.frontend.tones[i].freq_hz, 0);
    }
    EXPECT_EQ(tm.m.speaker.busy_until_us(), t0 + 3 * whole);
}

TEST_F(SpeakerTiming, ForegroundWaitsForItsNotesAndTheBackgroundBeforeThem) {
    play_music("MB o1 l4 c");  // 0.5 s in the background
    play_music("MF l8 d e");   // then two eighths in the foreground
    // The caller waits 500,000 us for the background note and then for two eighths of 250,000
    // each, including the rest after the last one.
    EXPECT_EQ(tm.m.now_us(), t0 + 500'000 + 2 * 250'000);
    ASSERT_EQ(tm.frontend.tones.size(), 3u);
    EXPECT_EQ(tm.frontend.tones[1].start_us, t0 + 500'000);
    EXPECT_EQ(tm.frontend.tones[2].start_us, t0 + 750'000);
    EXPECT_EQ(tm.frontend.tones[2].duration_us, 218'750);
}

TEST_F(SpeakerTiming, ANoteAfterSilenceStartsNow) {
    play_music("MB l64 c");
    // The first note is over after 2,000,000 / 64 = 31,250 us, so most of this second is silent.
    // The next note must start at the present moment and not at the end of the old one.
    tm.m.charge_us(1'000'000);
    play_music("d");
    ASSERT_EQ(tm.frontend.tones.size(), 2u);
    EXPECT_EQ(tm.frontend.tones[1].start_us, t0 + 1'000'000);
}

TEST_F(SpeakerTiming, AFullBackgroundQueueHoldsTheCallerUntilANoteHasPlayed) {
    // Sixteen notes with their rests fill the 32 entries; the seventeenth
    // waits for the first note and its rest to end.
    play_music("MB l64 cccccccccccccccc");
    EXPECT_EQ(tm.m.now_us(), t0);
    play_music("c");
    // Only one note of 31,250 us has to end before there is room. The new note still starts behind
    // all sixteen, 500,000 us after t0.
    EXPECT_EQ(tm.m.now_us(), t0 + 31'250);
    EXPECT_EQ(tm.frontend.tones.back().start_us, t0 + 16 * 31'250);
}

}  // namespace
