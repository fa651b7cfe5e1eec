// The field reader and the record loader on any bytes: the first half is
// taken as the root copy, the second as the home copy. Whatever is read, a
// save of it must read back whole with the same numbers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "care/pet_state.h"
#include "care/record_choice.h"
#include "platform/devices/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string_view root = bytes.substr(0, size / 2);
    std::string_view home = bytes.substr(size / 2);
    RecordFields root_fields = pc::parse_fields(root, 2001);
    RecordFields home_fields = pc::parse_fields(home, 2001);
    if (root_fields.size() > 2001 || home_fields.size() > 2001) std::abort();

    TrustedCopy choice = choose_record(root_fields, home_fields);
    const RecordFields& trusted = choice == TrustedCopy::HOME ? home_fields : root_fields;
    if (choice == TrustedCopy::HOME && !is_whole_record(home_fields) &&
        !is_living_record(home_fields))
        std::abort();

    PetState p = convert_record(trusted);
    p.saved_date = "12-23-2026";
    p.saved_time = "10:00:00";
    RecordFields again = pc::parse_fields(record_file(p, 1).contents(), 2001);
    if (!is_whole_record(again)) std::abort();
    PetState q = convert_record(again);
    if (q.age_days != p.age_days || q.happiness != p.happiness || q.satiety != p.satiety ||
        q.weight != p.weight || q.neglect != p.neglect) {
        std::abort();
    }
    return 0;
}
