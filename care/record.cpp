// nuppel.npl: the pet's twelve fields, read from the root copy and written
// at the end of every run.
#include "care/pet_state.h"

namespace {

// An index past the end gives the shared empty string instead of reading out of bounds, so a
// record with too few lines still converts. The returned reference points into f or at that static
// string, so it must not outlive f.
const std::string& field(const std::vector<std::string>& f, std::size_t i) {
    static const std::string empty;
    return i < f.size() ? f[i] : empty;
}

std::int16_t int_field(const std::vector<std::string>& f, std::size_t i) {
    return to_int16(text_to_number(field(f, i)));
}

float single_field(const std::vector<std::string>& f, std::size_t i) {
    return to_single(text_to_number(field(f, i)));
}

}  // namespace

// The path and the name are joined as they stand, so root has to end in its own separator.
std::optional<std::vector<std::string>> read_record_fields(const std::string& root) {
    return read_fields(root + "nuppel.npl", 2001);
}

// The indexes mirror the order in which record_file writes the lines; a field moved in one must
// move in the other. The save number at index 12 is left to save_number.
PetState convert_record(const std::vector<std::string>& f) {
    PetState p;
    p.new_pet = field(f, 0);
    p.age_days = int_field(f, 1);
    p.happiness = int_field(f, 2);
    p.satiety = int_field(f, 3);
    p.neglect = int_field(f, 4);
    p.lights_out = single_field(f, 5);
    p.saved_date = field(f, 6);
    p.weight = int_field(f, 7);
    p.sickness = single_field(f, 8);
    p.dirty = single_field(f, 9);
    p.asleep = single_field(f, 10);
    p.saved_time = field(f, 11);
    // A pet saved one point short of death is found dead.
    if (p.neglect == DEAD_AT - 1) p.neglect = DEAD_AT;
    return p;
}

// The save number goes last, as a thirteenth line, so that the indexes 0 to 11 stay as
// convert_record expects them.
FieldWriter record_file(const PetState& p, std::uint64_t save_number) {
    FieldWriter w;
    w.text(p.new_pet)
        .number(p.age_days)
        .number(p.happiness)
        .number(p.satiety)
        .number(p.neglect)
        .number(p.lights_out)
        .text(p.saved_date)
        .number(p.weight)
        .number(p.sickness)
        .number(p.dirty)
        .number(p.asleep)
        .text(p.saved_time)
        .line(std::to_string(save_number));
    return w;
}
