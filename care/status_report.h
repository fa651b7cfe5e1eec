// What --status found, between the look at the record (status.cpp) and the
// JSON object for scripts (status_json.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "care/pet_state.h"

namespace status {

struct Ahead {
    int days;
    std::int16_t neglect;
};

struct Report {
    enum class Kind { NONE, EGG, ALIVE, DEAD } kind = Kind::NONE;
    std::string record;  // the copy it came from: "root" or "home"
    std::string date, time;
    PetState pet;
    std::vector<Ahead> ahead;  // every day until the first that kills
    std::optional<int> dies_in_days;
};

struct StageName {
    const char* german;
    const char* english;
};

StageName stage_name(const Report& r);
const char* kind_name(Report::Kind k);
// The report as one JSON object and a line end.
std::string json_report(const Report& r);

}  // namespace status
