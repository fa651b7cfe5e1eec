#include "care/kept_records.h"

#include <algorithm>
#include <array>

#include "care/pet_state.h"
#include "care/record_choice.h"

namespace {

const char* const KEPT_STEM = "nuppel.alt";

struct Place {
    std::string prefix;  // what kept_argument puts before the number
    std::string stem;
};

std::array<Place, 2> places(const std::string& root_path) {
    return {{{"", KEPT_STEM}, {"C:", root_path + KEPT_STEM}}};
}

std::string field_or(const RecordFields& f, std::size_t i, const std::string& none) {
    return i < f.size() && !f[i].empty() ? f[i] : none;
}

// The field as the game writes it: the texts of the record quoted, its
// numbers bare.
void put_field(FieldWriter& w, std::size_t i, const std::string& value) {
    constexpr std::array<std::size_t, 3> TEXTS = {0, 6, 11};
    if (std::find(TEXTS.begin(), TEXTS.end(), i) != TEXTS.end()) {
        w.text(value);
    } else {
        w.line(value.empty() ? "0" : value);
    }
}

}  // namespace

std::string kept_argument(const std::string& kept_name, const std::string& root_path) {
    std::size_t dot = kept_name.rfind('.');
    std::string number = kept_name.substr(dot + 1);
    return kept_name.rfind(root_path, 0) == 0 ? "C:" + number : number;
}

int list_kept_records(std::string& listing) {
    listing.clear();
    for (const Place& place : places(root_path())) {
        for (int n : kept_numbers(place.stem)) {
            std::string name = place.stem + "." + std::to_string(n);
            RecordFields f = read_fields(name, 2001).value_or(RecordFields{});
            RecordFields note = read_fields(name + KEPT_NOTE, 2).value_or(RecordFields{});
            std::string age = f.size() >= 2 ? field_or(f, 1, "0") + " Tage" : "-";
            std::string saved = field_or(f, 6, "?") + " " + field_or(f, 11, "?");
            listing += "  " + place.prefix + std::to_string(n) + "  Alter " + age +
                       ", gespeichert " + saved + ", beiseitegelegt " + field_or(note, 1, "?") +
                       ": " + field_or(note, 0, "Grund unbekannt") + "\n";
        }
    }
    if (listing.empty()) {
        listing = "Keine beiseitegelegten Stände.\n";
    } else {
        listing = "Beiseitegelegte Stände; zurückholen mit nuppel --restore NUMMER:\n" + listing;
    }
    return 0;
}

int restore_kept_record(const std::string& which, std::string& said) {
    said.clear();
    const std::string root = root_path();
    bool at_root = which.size() > 2 && (which[0] == 'C' || which[0] == 'c') && which[1] == ':';
    std::string digits = at_root ? which.substr(2) : which;
    const Place place = places(root)[at_root ? 1 : 0];
    auto numbers = kept_numbers(place.stem);
    auto found = std::find_if(numbers.begin(), numbers.end(),
                              [&](int n) { return std::to_string(n) == digits; });
    if (found == numbers.end()) {
        report_problem("Kein beiseitegelegter Stand " + which + " (nuppel --kept zeigt sie)");
        return 1;
    }
    std::string name = place.stem + "." + digits;
    auto kept = read_fields(name, 2001);
    if (!kept || !(is_whole_record(*kept) || is_living_record(*kept))) {
        report_problem(name + " ist kein lesbarer Stand eines Nuppelchens und bleibt, wo es ist");
        return 1;
    }
    std::uint64_t last = 0;
    for (const auto& copy : {read_fields("nuppel.npl", 2001), read_record_fields(root), kept}) {
        if (copy) last = std::max(last, save_number(*copy).value_or(0));
    }
    if (!keep_old_records(root, "vor nuppel --restore " + which + " beiseitegelegt")) return 1;
    FieldWriter w;
    for (std::size_t i = 0; i < 12; ++i) put_field(w, i, (*kept)[i]);
    w.line(std::to_string(last + 1));
    if (!write_file("nuppel.npl", w) || !write_file(root + "nuppel.npl", w)) {
        report_problem("Der Stand " + name +
                       " konnte nicht zurückgeschrieben werden; er bleibt beiseitegelegt.");
        return 1;
    }
    remove_file(name);
    remove_file(name + KEPT_NOTE);
    said = name + " ist wieder das Nuppelchen (record brought back).\n";
    return 0;
}
