// What --status shows. Everything is worked out by the game's own routines
// on a copy of the record: the choice of copy a start makes, the rule that
// 59 neglect is 60, the catch-up, the panel's counts and the pet's rules of
// illness and growth; the days ahead run the catch-up itself on the
// calendar moved on, so the forecast cannot drift from what a later start
// does, calendar oddities and all.
#include "care/status.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "care/care.h"
#include "care/catch_up.h"
#include "care/pet_state.h"
#include "care/record_choice.h"
#include "care/status_report.h"
#include "panel/panel.h"
#include "pet/rules.h"
#include "platform/pc.h"

namespace {

using namespace status;

// Far enough ahead that any pet is dead by the catch-up's rules: two
// months away kill. A year bounds the search should the calendar's month
// arithmetic ever let one live longer.
constexpr int LOOK_AHEAD_DAYS = 366;

// Enough for the first three weeks away of any pet, few enough for one
// screen when the calendar's oddities make every month look different.
constexpr std::size_t MAX_TELLING_DAYS = 12;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int number_in(std::string_view s, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) n = n * 10 + (s[i] - '0');
    return n;
}

bool is_leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int real_month_length(int year, int month) {
    constexpr std::array<int, 12> LENGTHS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : LENGTHS[std::size_t(month - 1)];
}

// MM-DD-YYYY of the real calendar `days` after the date text the clock
// gave; "" when that text is not one.
std::string date_after(const std::string& date, int days) {
    if (date.size() != 10 || date[2] != '-' || date[5] != '-') return "";
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
        if (!is_digit(date[i])) return "";
    }
    int month = number_in(date, 0, 2), day = number_in(date, 3, 2), year = number_in(date, 6, 4);
    if (month < 1 || month > 12) return "";
    day += days;
    while (day > real_month_length(year, month)) {
        day -= real_month_length(year, month);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    std::string out = "00-00-0000";
    auto put = [&](std::size_t at, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[at + std::size_t(i)] = char('0' + value % 10);
            value /= 10;
        }
    };
    put(0, month, 2);
    put(3, day, 2);
    put(6, year, 4);
    return out;
}

// The neglect a start `days` from now would find, the catch-up run on a
// copy of the record with the game's calendar moved on; nullopt when the
// calendar cannot go there.
std::optional<std::int16_t> neglect_after(const RecordFields& fields, const std::string& today,
                                          int days) {
    std::string then = date_after(today, days);
    if (then.empty() || !set_date(then)) return std::nullopt;
    PetState p = convert_record(fields);
    RunValues v;
    catch_up(p, v);
    return p.neglect;
}

void look_ahead(const RecordFields& fields, Report& r) {
    for (int days = 1; days <= LOOK_AHEAD_DAYS; ++days) {
        std::optional<std::int16_t> neglect = neglect_after(fields, r.date, days);
        if (!neglect) break;
        r.ahead.push_back({days, *neglect});
        if (is_dead(*neglect)) {
            r.dies_in_days = days;
            break;
        }
    }
    set_date(r.date);
}

Report read_report(bool directory_found) {
    Report r;
    if (!directory_found || !installed_here()) return r;
    const std::string root = root_path();
    auto root_copy = read_record_fields(root);
    auto home_copy = read_fields("nuppel.npl", 2001);
    std::optional<RecordFields> fields;
    switch (choose_record(root_copy, home_copy)) {
        case TrustedCopy::ROOT:
            fields = root_copy;
            r.record = "root";
            break;
        case TrustedCopy::HOME:
            fields = home_copy;
            r.record = "home";
            break;
        case TrustedCopy::NEITHER:
            return r;
    }
    r.date = date_text();
    r.time = time_text();
    r.pet = convert_record(*fields);
    if (r.pet.new_pet == "ja") {
        r.kind = Report::Kind::EGG;
        return r;
    }
    RunValues v;
    catch_up(r.pet, v);
    // The start shows the panel at once, which holds the counts to what it draws.
    r.pet.happiness = hearts_shown(r.pet.happiness);
    r.pet.satiety = food_shown(r.pet.satiety);
    if (is_dead(r.pet.neglect)) {
        r.kind = Report::Kind::DEAD;
        return r;
    }
    r.kind = Report::Kind::ALIVE;
    look_ahead(*fields, r);
    return r;
}

// ------------------------------------------------------------- names

int exit_status(Report::Kind k) {
    switch (k) {
        case Report::Kind::EGG:
        case Report::Kind::ALIVE:
            return STATUS_ALIVE;
        case Report::Kind::DEAD:
            return STATUS_DEAD;
        case Report::Kind::NONE:
            break;
    }
    return STATUS_NO_PET;
}

// ------------------------------------------------------------- text

// A text from the record as a terminal may show it.
std::string printable(std::string_view s) {
    std::string out;
    for (char c : s) out += (c >= ' ' && c <= '~') ? c : '?';
    return out;
}

// DD.MM.YYYY for a date of the record that reads MM-DD-YYYY, else as it stands.
std::string german_date(const std::string& d) {
    bool plain = d.size() == 10 && d[2] == '-' && d[5] == '-';
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) plain = plain && is_digit(d[i]);
    if (!plain) return d.empty() ? "(keins)" : printable(d);
    return d.substr(3, 2) + "." + d.substr(0, 2) + "." + d.substr(6, 4);
}

// As "in N Tagen" wants it.
std::string days_text(int days) {
    return std::to_string(days) + (days == 1 ? " Tag" : " Tagen");
}

// The days worth naming: the first, every day on which the cost of a day
// away is not the plain point, and the day before each of those.
std::vector<Ahead> telling_days(const Report& r) {
    std::vector<Ahead> out;
    std::size_t last = r.dies_in_days ? r.ahead.size() - 1 : r.ahead.size();
    auto step = [&](std::size_t i) {
        std::int16_t before = i == 0 ? r.pet.neglect : r.ahead[i - 1].neglect;
        return r.ahead[i].neglect - before;
    };
    for (std::size_t i = 0; i < last && out.size() < MAX_TELLING_DAYS; ++i) {
        bool next_differs = i + 1 < r.ahead.size() && step(i + 1) != 1;
        if (i == 0 || step(i) != 1 || next_differs) out.push_back(r.ahead[i]);
    }
    return out;
}

// The catch-up's extra charges, read off its own table: "ab 4 Tagen +6", ….
std::vector<std::string> penalty_steps() {
    std::vector<std::string> out;
    int before = absence_penalty(0);
    for (int days = 1; days <= LOOK_AHEAD_DAYS; ++days) {
        int penalty = absence_penalty(days);
        if (penalty == before) continue;
        out.push_back("ab " + days_text(days) + " +" + std::to_string(penalty));
        before = penalty;
    }
    return out;
}

// Items joined by "; ", a new indented line before one that would pass 78 columns.
std::string wrapped(const std::vector<std::string>& items) {
    std::string out = "  ";
    std::size_t column = 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i] + (i + 1 < items.size() ? ";" : "");
        std::size_t width = letters_of(item).size();
        if (column > 2 && column + 1 + width > 78) {
            out += "\n  ";
            column = 2;
        } else if (column > 2) {
            out += " ";
            ++column;
        }
        out += item;
        column += width;
    }
    return out + "\n";
}

std::string line(std::string_view label, const std::string& value) {
    std::string out = "  " + std::string(label);
    for (std::size_t n = letters_of(label).size(); n < 19; ++n) out += ' ';
    return out + value + "\n";
}

// "1 day", "4 days".
std::string english_days(int days) {
    return std::to_string(days) + (days == 1 ? " day" : " days");
}

// The German lines first, each in German alone; then the same in English
// for a player without German, so that no line mixes the two.
std::string text_report(const Report& r) {
    if (r.kind == Report::Kind::NONE) {
        return "Hier lebt kein Nuppelchen; der nächste Start lässt ein neues schlüpfen.\n"
               "In English: no pet lives here yet; the next start hatches one.\n";
    }
    std::string out = "Nuppelchen am " + german_date(r.date) + " um " + r.time +
                      ", wie ein Start es jetzt fände:\n";
    if (r.kind == Report::Kind::EGG) {
        return out + line("Stufe:", "Ei; beim nächsten Start schlüpft das Küken.") +
               "In English: an egg; the chick hatches at the next start.\n";
    }
    const PetState& p = r.pet;
    StageName stage = stage_name(r);
    const bool dead = r.kind == Report::Kind::DEAD;
    if (r.record == "home") {
        out +=
            "  Aus nuppel.npl im Spielverzeichnis: die zweite Kopie ist älter oder nicht\n"
            "  lesbar, ein Start nähme diese.\n";
    }
    out += dead ? "  Das Nuppelchen ist tot; der nächste Start nimmt Abschied.\n"
                : "  Das Nuppelchen lebt.\n";
    out += line("Alter:", std::to_string(p.age_days) + (p.age_days == 1 ? " Tag, " : " Tage, ") +
                              stage.german);
    out += line("Gewicht:", std::to_string(p.weight));
    out += line("Herzen:", std::to_string(p.happiness) + " von 5");
    out += line("Futter:", std::to_string(p.satiety));
    out += line("Befinden:", is_ill(p) ? "krank" : "gesund");
    out += line("Schlaf:", is_set(p.asleep) ? "schläft" : "wach");
    const std::string last_visit =
        german_date(p.saved_date) + " " + (p.saved_time.empty() ? "" : printable(p.saved_time));
    out += line("Letzter Besuch:", last_visit);
    out += line("Vernachlässigung:", std::to_string(p.neglect) + " von " + std::to_string(DEAD_AT) +
                                         "; bei " + std::to_string(DEAD_AT) +
                                         " stirbt das Nuppelchen");
    if (!dead) {
        out += "Wegbleiben: die Vernachlässigung beim nächsten Start\n";
        std::vector<std::string> items;
        for (const Ahead& a : telling_days(r)) {
            int more = a.neglect - p.neglect;
            items.push_back("in " + days_text(a.days) + " " + std::to_string(a.neglect) + " (" +
                            (more < 0 ? "" : "+") + std::to_string(more) + ")");
        }
        if (r.dies_in_days) items.push_back("in " + days_text(*r.dies_in_days) + " tot");
        out += wrapped(items);
        out += "Jeder Tag fort kostet 1 Punkt, dazu beim nächsten Start einmal\n";
        out += wrapped(penalty_steps());
    }

    out += "In English:\n";
    if (r.record == "home") {
        out +=
            "  From nuppel.npl in the game directory: the other copy is older or\n"
            "  unreadable, and a start would take this one.\n";
    }
    out += wrapped({dead ? "dead, the next start says goodbye" : "alive",
                    "age " + english_days(p.age_days) + ", " + stage.english,
                    "weight " + std::to_string(p.weight),
                    "hearts " + std::to_string(p.happiness) + " of 5",
                    "food " + std::to_string(p.satiety), is_ill(p) ? "ill" : "well",
                    is_set(p.asleep) ? "asleep" : "awake", "last visit " + last_visit,
                    "neglect " + std::to_string(p.neglect) + " of " + std::to_string(DEAD_AT) +
                        " (at " + std::to_string(DEAD_AT) + " the pet dies)"});
    if (!dead) {
        out +=
            "  Staying away: above, the neglect a start would find after that many days;\n"
            "  each day costs 1 point, plus once an extra from that many days on.\n";
        if (r.dies_in_days) {
            out += "  Left alone, the pet dies after " + english_days(*r.dies_in_days) + " away.\n";
        }
    }
    return out;
}

}  // namespace

int pet_status(bool json, bool directory_found, std::string& out) {
    Report r = read_report(directory_found);
    out = json ? json_report(r) : text_report(r);
    return exit_status(r.kind);
}
