/*
 * Decides which of two copies of the pet's record a start uses, and moves old copies aside before
 * a new one is written. read_trusted_record reads both copies and hands them to choose_record,
 * which first asks whether each can be played and then ranks two playable ones by save number, or
 * by saved moment when neither has a number. It also gives the caller the highest number found,
 * from which later saves count on. When it returns nothing, the start installs anew and calls
 * keep_old_records first; a false from there must stop the installation.
 */
#include "care/record_choice.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "care/kept_records.h"
#include "care/pet_state.h"

namespace {

constexpr std::size_t RECORD_FIELDS = 12;
constexpr std::size_t SAVED_DATE = 6;
constexpr std::size_t SAVED_TIME = 11;
// An index, not a count: the number is the thirteenth line, so a record needs more than twelve
// lines to have one.
constexpr std::size_t SAVE_NUMBER = 12;
// More digits than any run of saves could need, few enough for 64 bits.
constexpr std::size_t SAVE_NUMBER_DIGITS = 18;

// The number in `count` digits from `at`; -1 unless all are digits.
int digits_at(std::string_view s, std::size_t at, std::size_t count) {
    // The -1 needs no check of its own in saved_moment, since it falls below the lower bound of
    // every part tested there.
    if (at + count > s.size()) return -1;
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

// The month must be 1 to 12, as it indexes the table. By the century rule 1900 has 28 days in
// February and 2000 has 29.
int days_in_month(int month, int year) {
    constexpr std::array<int, 12> LENGTHS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : LENGTHS[std::size_t(month - 1)];
}

struct Moment {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The tuple compares from year down to second, so 2023-12-31 23:59:59 sorts before 2024-01-01
    // 00:00:00. It holds references to the members, so the Moment must outlive it.
    auto key() const { return std::tie(year, month, day, hour, minute, second); }
};

// The saved date and time of a record, when both read as real.
std::optional<Moment> saved_moment(const RecordFields& f) {
    if (f.size() < RECORD_FIELDS) return std::nullopt;
    const std::string& d = f[SAVED_DATE];
    const std::string& t = f[SAVED_TIME];
    // The length is tested first, which makes the fixed positions of the separators and digits
    // valid to read.
    if (d.size() != 10 || d[2] != '-' || d[5] != '-') return std::nullopt;
    if (t.size() != 8 || t[2] != ':' || t[5] != ':') return std::nullopt;
    Moment m;
    m.month = digits_at(d, 0, 2);
    m.day = digits_at(d, 3, 2);
    m.year = digits_at(d, 6, 4);
    m.hour = digits_at(t, 0, 2);
    m.minute = digits_at(t, 3, 2);
    m.second = digits_at(t, 6, 2);
    // The month has to pass here before days_in_month uses it on the next line. Year 0000 is
    // refused too.
    if (m.year < 1 || m.month < 1 || m.month > 12) return std::nullopt;
    if (m.day < 1 || m.day > days_in_month(m.month, m.year)) return std::nullopt;
    if (m.hour < 0 || m.hour > 23 || m.minute < 0 || m.minute > 59) return std::nullopt;
    if (m.second < 0 || m.second > 59) return std::nullopt;
    return m;
}

// Anything that is not the installation's "ja" alone or empty lines.
bool holds_something(const RecordFields& f) {
    if (is_install_record(f)) return false;
    for (const std::string& field : f) {
        if (!field.empty()) return true;
    }
    return false;
}

}  // namespace

bool is_whole_record(const RecordFields& f) {
    return saved_moment(f).has_value();
}

// The date and time are not looked at, so a pet marked "nein" stays playable even where
// saved_moment finds no real moment.
bool is_living_record(const RecordFields& f) {
    return f.size() >= RECORD_FIELDS && f[0] == "nein";
}

std::optional<std::uint64_t> save_number(const RecordFields& f) {
    if (f.size() <= SAVE_NUMBER) return std::nullopt;
    const std::string& n = f[SAVE_NUMBER];
    // Eighteen nines still fit in 64 bits, so the loop below cannot overflow. A longer text counts
    // as no number at all, which ranks the copy below a numbered one.
    if (n.empty() || n.size() > SAVE_NUMBER_DIGITS) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : n) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + std::uint64_t(c - '0');
    }
    return v;
}

// False when either moment is not real, and also when both are equal; home_is_newer then stays
// with the root copy.
bool saved_later(const RecordFields& a, const RecordFields& b) {
    auto ma = saved_moment(a);
    auto mb = saved_moment(b);
    return ma && mb && ma->key() > mb->key();
}

bool is_install_record(const RecordFields& f) {
    return f.size() == 1 && f[0] == "ja";
}

namespace {

bool playable(const std::optional<RecordFields>& f) {
    return f && (is_whole_record(*f) || is_living_record(*f));
}

// Of two playable copies, whether `home` is the later save. The save number
// decides; a copy without one was written before the game counted, so it is
// the older. Without numbers on either side, the saved moments decide where
// both are real, and a real one beats one that is not.
bool home_is_newer(const RecordFields& root, const RecordFields& home) {
    auto root_number = save_number(root);
    auto home_number = save_number(home);
    // With root 41 and home 42 home wins; with 42 on both sides the comparison is false and root
    // is kept. A home copy without a number loses to a numbered root.
    if (root_number || home_number)
        return home_number && (!root_number || *home_number > *root_number);
    // Neither copy has a number here. If root has no real moment, home wins only by having one; if
    // both lack it, root is kept.
    if (is_whole_record(root)) return saved_later(home, root);
    return is_whole_record(home);
}

}  // namespace

bool installed_here() {
    auto pfad = read_fields("pfad.npl", 1);
    return pfad && !pfad->empty() && !(*pfad)[0].empty();
}

TrustedCopy choose_record(const std::optional<RecordFields>& root,
                          const std::optional<RecordFields>& home) {
    bool root_ok = playable(root);
    bool home_ok = playable(home);
    if (root_ok && home_ok)
        return home_is_newer(*root, *home) ? TrustedCopy::HOME : TrustedCopy::ROOT;
    if (root_ok) return TrustedCopy::ROOT;
    if (home_ok) return TrustedCopy::HOME;
    // Installed, but the pet has not hatched yet: the start hatches it.
    if (root && is_install_record(*root)) return TrustedCopy::ROOT;
    // A home copy holding just "ja" also ends here, since the installation's record counts only in
    // the root copy.
    return TrustedCopy::NEITHER;
}

std::optional<RecordFields> read_trusted_record(const std::string& root_path,
                                                std::uint64_t* last_save) {
    auto root = read_record_fields(root_path);
    auto home = read_fields("nuppel.npl", 2001);
    *last_save = 0;
    // Both copies count, even one that cannot be played. With 7 in root and 9 in home the result
    // is 9, and the next save becomes 10. A missing number counts as 0.
    for (const auto& copy : {root, home}) {
        if (copy) *last_save = std::max(*last_save, save_number(*copy).value_or(0));
    }
    std::string root_name = root_path + "nuppel.npl";
    switch (choose_record(root, home)) {
        case TrustedCopy::ROOT:
            return root;
        case TrustedCopy::HOME:
            // Home was chosen, so a playable root can only have lost as the older copy; otherwise
            // root was missing or not playable. The player is told which.
            if (playable(root)) {
                report_problem("nuppel.npl ist neuer als " + root_name +
                               " (dort ging das letzte Speichern schief); das Nuppelchen kommt aus "
                               "nuppel.npl.");
            } else {
                report_problem(root_name +
                               " fehlt oder ist beschädigt; das Nuppelchen kommt aus nuppel.npl.");
            }
            return home;
        case TrustedCopy::NEITHER:
            break;
    }
    return std::nullopt;
}

std::string kept_note(const std::string& kept_name, const std::string& why) {
    FieldWriter w;
    w.text(why).text(date_text() + " " + time_text());
    write_file(kept_name + KEPT_NOTE, w);
    return kept_name;
}

// The home copy is handled before the root copy. The first failed move ends the work with false,
// and a copy already moved stays under its new name.
bool keep_old_records(const std::string& root_path, const std::string& why) {
    struct Copy {
        std::string name, stem;
    };
    const std::array<Copy, 2> copies = {
        {{"nuppel.npl", "nuppel.alt"}, {root_path + "nuppel.npl", root_path + "nuppel.alt"}}};
    std::string kept;
    std::string number;
    for (const Copy& c : copies) {
        auto fields = read_fields(c.name, 2001);
        // A file that can be read is skipped when it holds nothing worth keeping. One that cannot
        // be read is skipped only if it is absent: if present, its content is unknown, so it is
        // moved as well.
        if (fields ? !holds_something(*fields) : !file_present(c.name)) continue;
        std::string to = keep_aside(c.name, c.stem);
        if (to.empty()) {
            report_problem(
                c.name +
                " lässt sich nicht beiseitelegen; es schlüpft kein neues Nuppelchen darüber.");
            return false;
        }
        kept_note(to, why);
        // The restore hint names one number, that of the first copy moved, which is the home copy
        // when both were.
        if (number.empty()) number = kept_argument(to, root_path);
        kept += (kept.empty() ? "" : " und ") + to;
    }
    if (!kept.empty()) {
        report_problem("Der alte Stand liegt jetzt in " + kept + " (" + why +
                       "). Zeigen: nuppel --kept, zurückholen: nuppel --restore " + number + ".");
    }
    return true;
}
