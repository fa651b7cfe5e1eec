// Which copy of the pet's record a start trusts, and what is kept when a new
// record must be written where an old one stood.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using RecordFields = std::vector<std::string>;

// Whole: twelve fields, of which the saved date (MM-DD-YYYY) and the saved
// time (HH:MM:SS) name a day of the calendar and a moment of the day. Every
// save of the game leaves such a record; a file cut short, emptied or
// filled with other bytes does not.
bool is_whole_record(const RecordFields& f);
// Of two whole records, whether `a` was saved later than `b`.
bool saved_later(const RecordFields& a, const RecordFields& b);
// Twelve fields and a pet that lives ("nein"), whatever its saved date and
// time hold: the catch-up has its own rules for odd dates, and a start never
// hatches over a pet it can read.
bool is_living_record(const RecordFields& f);
// The number of the save that wrote the record, from the line after the
// twelve fields; nullopt for a record written before the game counted.
std::optional<std::uint64_t> save_number(const RecordFields& f);
// The record the installation writes, "ja" alone: no pet yet, one to hatch.
bool is_install_record(const RecordFields& f);

// pfad.npl names a path: the game was installed here. Without it a start
// installs anew, whatever records stand beside it.
bool installed_here();

enum class TrustedCopy { ROOT, HOME, NEITHER };

// The root copy is the one a start reads. The copy in the game directory is
// written first at every save, so it stands in when the root copy cannot be
// played, and wins when it is the newer (the root copy's last write failed).
// Newer is the higher save number, never the saved date: a clock set far
// ahead once must not hold the pet at that save for ever. Only records from
// before the numbering fall back to their saved date and time.
// root and home as read; nullopt for a copy that is missing or unreadable.
TrustedCopy choose_record(const std::optional<RecordFields>& root,
                          const std::optional<RecordFields>& home);

// Reads both copies and returns the fields of the trusted one, telling the
// player in one line when that is not the root copy; nullopt when neither
// can be trusted and the start must install anew. `last_save` takes the
// highest save number found in either copy, so that the next save counts on
// past both.
std::optional<RecordFields> read_trusted_record(const std::string& root_path,
                                                std::uint64_t* last_save);

// Before the installation writes a new record: whatever stands under either
// record name and holds more than the installation's "ja" is moved to the
// next free nuppel.alt.N beside it, never over an older one, and the player
// is told where and why. false, and the player told, when something could
// not be moved; then nothing may be written over it.
bool keep_old_records(const std::string& root_path, const std::string& why);
