// Saving the pet: at the end of a run, after its birth and every minute of
// the care loop, so that a crash or a power cut costs at most a minute of
// its life. A save that does not reach both copies says so.
#pragma once

#include <string>

#include "care/pet_state.h"

// How often the care loop saves, in seconds.
inline constexpr float SAVE_EVERY_S = 60;

// The date and time a save writes into the record: today, and now unless the
// pet was found asleep at start (then its saved time stays).
void renew_saved_moment(PetState& p, const RunValues& r);

// The root copy, once nuppel.npl is written: copied from it as always, or,
// when nuppel.npl could not be written, written directly so that one copy
// at least holds the pet as it is now.
bool store_root_copy(const PetState& p, const RunValues& r, bool home_written);

// One line for the player naming the copies a save could not write.
void report_unsaved(bool home_written, bool root_written, const std::string& root_path);

// Both copies of the record as the end of a run writes them, with the date
// and time renewed but without the point for leaving an awake pet, the
// speed count or the readme, and the root copy written rather than copied,
// so that nothing is printed over the room; the pet in hand is left as it
// is, the save counted. false, and the player told, when a copy could not
// be written.
bool save_record(const PetState& p, RunValues& r);

// speed.txt: read at start, held to 0..SPEED_COUNT_MAX; made anew with 1000
// when missing, and the player told when it was there but unreadable or
// held a count out of range.
void load_speed(RunValues& r);
bool write_speed(float speed_count);
