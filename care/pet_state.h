// The pet's record and the values a run shares between its routines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pet/rules.h"
#include "platform/pc.h"

// The twelve fields of nuppel.npl, in file order.
struct PetState {
    std::string new_pet;  // "ja": the next start hatches a pet
    std::int16_t age_days = 0;
    std::int16_t happiness = 0;
    std::int16_t satiety = 0;
    std::int16_t neglect = 0;
    float lights_out = 0;
    std::string saved_date;  // MM-DD-YYYY
    std::int16_t weight = 0;
    float sickness = 0;
    float dirty = 0;
    float asleep = 0;
    std::string saved_time;  // HH:MM:SS
};

// Values shared by reference during a run; none is saved.
struct RunValues {
    float speed_count = 0;
    std::string root_path;
    std::int16_t pet_x = 0;
    std::int16_t pet_y = 0;
    std::string key;
    std::string message;
    std::int16_t mouth_offset = 0;
    std::int16_t lose_food_unit = 0;
    std::int16_t lose_heart = 0;
    Sprite egg_sprite;
    std::int16_t keep_saved_time = 0;
    // The number of the last save of the record, on disk in the line after
    // its twelve fields; every save counts on by one, so that the newer of
    // the two copies is known without trusting the clock.
    std::uint64_t save_count = 0;
};

inline bool is_ill(const PetState& p) {
    return is_ill(p.sickness, p.age_days);
}
inline bool is_well(const PetState& p) {
    return is_well(p.sickness, p.age_days);
}

// Record files.
// Reads the root copy of nuppel.npl into texts; nullopt when it cannot be read.
std::optional<std::vector<std::string>> read_record_fields(const std::string& root_path);
// The twelve fields converted, with the rule that 59 neglect is already 60.
PetState convert_record(const std::vector<std::string>& fields);
// The twelve lines of nuppel.npl, and after them the number of this save
// (which readers of the twelve fields never look at).
FieldWriter record_file(const PetState& p, std::uint64_t save_number);
