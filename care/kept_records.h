// Records put aside as nuppel.alt.N: why each was put aside, the list the
// player sees with --kept, and bringing one back with --restore.
#pragma once

#include <cstdint>
#include <string>

// Beside every record put aside: why, and when.
inline constexpr const char* KEPT_NOTE = ".warum";

// Writes the note beside a record just put aside; returns its name.
std::string kept_note(const std::string& kept_name, const std::string& why);
// What --restore takes for a record put aside: "N" for nuppel.alt.N beside
// the game, "C:N" for the one beside the root copy.
std::string kept_argument(const std::string& kept_name, const std::string& root_path);

// The records put aside, one line each (number, the pet's age, its saved
// date and time, when and why it was put aside), for the terminal.
int list_kept_records(std::string& listing);
// Brings back the record that `which` names (as kept_argument gives it):
// the current one is put aside first, then both copies are written with
// the record brought back, counted as the latest save. 0 done, 1 refused
// (the player told why); `said` holds the line for the terminal.
int restore_kept_record(const std::string& which, std::string& said);
