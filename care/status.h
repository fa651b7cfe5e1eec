// nuppel --status: how the pet is doing, as a start at this moment would
// find it, without starting the game and without writing anything.
#pragma once

#include <string>

// Exit statuses of --status.
inline constexpr int STATUS_ALIVE = 0;  // a living pet, or an egg to hatch
inline constexpr int STATUS_NO_PET = 1;
inline constexpr int STATUS_DEAD = 3;

// The report into `out`: one screen of text, or with `json` one JSON
// object. `directory_found` is false when there is no game directory yet,
// which is no pet. Reads the record the start would trust, applies the
// catch-up to the machine's clock and looks ahead by moving the game's own
// calendar (put back before it returns). Returns one of the statuses above.
int pet_status(bool json, bool directory_found, std::string& out);
