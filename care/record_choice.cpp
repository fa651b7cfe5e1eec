#include "care/record_choice.h"

#include <array>
#include <string_view>
#include <tuple>

#include "care/pet_state.h"

namespace {

constexpr std::size_t RECORD_FIELDS = 12;
constexpr std::size_t SAVED_DATE = 6;
constexpr std::size_t SAVED_TIME = 11;

// The number in `count` digits from `at`; -1 unless all are digits.
int digits_at(std::string_view s, std::size_t at, std::size_t count) {
    if (at + count > s.size()) return -1;
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

int days_in_month(int month, int year) {
    constexpr std::array<int, 12> LENGTHS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : LENGTHS[std::size_t(month - 1)];
}

struct Moment {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    auto key() const { return std::tie(year, month, day, hour, minute, second); }
};

// The saved date and time of a record, when both read as real.
std::optional<Moment> saved_moment(const RecordFields& f) {
    if (f.size() < RECORD_FIELDS) return std::nullopt;
    const std::string& d = f[SAVED_DATE];
    const std::string& t = f[SAVED_TIME];
    if (d.size() != 10 || d[2] != '-' || d[5] != '-') return std::nullopt;
    if (t.size() != 8 || t[2] != ':' || t[5] != ':') return std::nullopt;
    Moment m;
    m.month = digits_at(d, 0, 2);
    m.day = digits_at(d, 3, 2);
    m.year = digits_at(d, 6, 4);
    m.hour = digits_at(t, 0, 2);
    m.minute = digits_at(t, 3, 2);
    m.second = digits_at(t, 6, 2);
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

bool saved_later(const RecordFields& a, const RecordFields& b) {
    auto ma = saved_moment(a);
    auto mb = saved_moment(b);
    return ma && mb && ma->key() > mb->key();
}

bool is_install_record(const RecordFields& f) {
    return f.size() == 1 && f[0] == "ja";
}

TrustedCopy choose_record(const std::optional<RecordFields>& root,
                          const std::optional<RecordFields>& home) {
    bool root_whole = root && is_whole_record(*root);
    bool home_whole = home && is_whole_record(*home);
    if (root_whole && home_whole)
        return saved_later(*home, *root) ? TrustedCopy::HOME : TrustedCopy::ROOT;
    if (root_whole) return TrustedCopy::ROOT;
    if (home_whole) return TrustedCopy::HOME;
    // Installed, but the pet has not hatched yet: the start hatches it.
    if (root && is_install_record(*root)) return TrustedCopy::ROOT;
    return TrustedCopy::NEITHER;
}

std::optional<RecordFields> read_trusted_record(const std::string& root_path) {
    auto root = read_record_fields(root_path);
    auto home = read_fields("nuppel.npl", 2001);
    std::string root_name = root_path + "nuppel.npl";
    switch (choose_record(root, home)) {
        case TrustedCopy::ROOT:
            return root;
        case TrustedCopy::HOME:
            if (root && is_whole_record(*root)) {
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

bool keep_old_records(const std::string& root_path) {
    struct Copy {
        std::string name, stem;
    };
    const std::array<Copy, 2> copies = {
        {{"nuppel.npl", "nuppel.alt"}, {root_path + "nuppel.npl", root_path + "nuppel.alt"}}};
    std::string kept;
    for (const Copy& c : copies) {
        auto fields = read_fields(c.name, 2001);
        if (fields ? !holds_something(*fields) : !file_present(c.name)) continue;
        std::string to = keep_aside(c.name, c.stem);
        if (to.empty()) {
            report_problem(
                c.name +
                " lässt sich nicht beiseitelegen; es schlüpft kein neues Nuppelchen darüber.");
            return false;
        }
        kept += (kept.empty() ? "" : " und ") + to;
    }
    if (!kept.empty()) report_problem("Der alte Stand liegt jetzt in " + kept + ".");
    return true;
}
