// --status --json: the report as one JSON object for scripts and desktop
// widgets, in English keys and values; and the names both forms share.
#include <string>
#include <string_view>

#include "care/status_report.h"
#include "pet/rules.h"

namespace status {

StageName stage_name(const Report& r) {
    if (r.kind == Report::Kind::EGG) return {"Ei", "egg"};
    switch (stage_of(r.pet.age_days)) {
        case PetStage::BABY:
            return {"Küken", "chick"};
        case PetStage::CHILD:
            return {"Kind", "child"};
        case PetStage::YOUTH:
            return {"Jugendlich", "youth"};
        case PetStage::ADULT:
            break;
    }
    return {"Huhn", "hen"};
}

const char* kind_name(Report::Kind k) {
    switch (k) {
        case Report::Kind::EGG:
            return "egg";
        case Report::Kind::ALIVE:
            return "alive";
        case Report::Kind::DEAD:
            return "dead";
        case Report::Kind::NONE:
            break;
    }
    return "none";
}

namespace {

// ------------------------------------------------------------- JSON

// A JSON string; every byte outside printable ASCII as \u00XX, so that
// whatever the record holds, the object stays valid.
std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out + "\"";
}

std::string json_bool(bool b) {
    return b ? "true" : "false";
}

}  // namespace

std::string json_report(const Report& r) {
    std::string out = "{\"pet\":" + json_string(kind_name(r.kind));
    if (r.kind == Report::Kind::NONE) return out + "}\n";
    out += ",\"now\":{\"date\":" + json_string(r.date) + ",\"time\":" + json_string(r.time) + "}";
    out += ",\"record\":" + json_string(r.record);
    out += ",\"stage\":" + json_string(stage_name(r).english);
    if (r.kind == Report::Kind::EGG) return out + "}\n";
    const PetState& p = r.pet;
    out += ",\"age_days\":" + std::to_string(p.age_days);
    out += ",\"weight\":" + std::to_string(p.weight);
    out += ",\"hearts\":" + std::to_string(p.happiness);
    out += ",\"food\":" + std::to_string(p.satiety);
    out += ",\"ill\":" + json_bool(is_ill(p));
    out += ",\"asleep\":" + json_bool(is_set(p.asleep));
    out += ",\"last_visit\":{\"date\":" + json_string(p.saved_date) +
           ",\"time\":" + json_string(p.saved_time) + "}";
    out += ",\"neglect\":" + std::to_string(p.neglect);
    out += ",\"dies_at\":" + std::to_string(DEAD_AT);
    if (r.kind == Report::Kind::ALIVE) {
        out += ",\"stay_away\":[";
        for (std::size_t i = 0; i < r.ahead.size(); ++i) {
            out += (i > 0 ? "," : "") + std::string("{\"days\":") +
                   std::to_string(r.ahead[i].days) +
                   ",\"neglect\":" + std::to_string(r.ahead[i].neglect) + "}";
        }
        out += "],\"dies_in_days\":" +
               (r.dies_in_days ? std::to_string(*r.dies_in_days) : std::string("null"));
    }
    return out + "}\n";
}

}  // namespace status
