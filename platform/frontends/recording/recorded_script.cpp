/*
 * Takes the text of a recording's script apart into a RecordedScript. The text is first cut after
 * its last line end, and everything later works on that part, so a torn line yields no step or
 * value. parse_script() checks the steps, while the small helpers pick the start, game directory,
 * pages and end out of tagged lines. A text that breaks the format returns false with a reason; a
 * torn or missing ending returns true with `incomplete` set.
 */
#include "platform/frontends/recording/recorded_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/devices/calendar.h"
#include "platform/devices/decimal.h"
#include "platform/frontends/recording/recorder.h"
#include "platform/frontends/script.h"

namespace pc {
namespace {

// The text after `prefix` on every line that starts with it.
std::vector<std::string> tagged_lines(const std::string& text, std::string_view prefix) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::string_view line(text.data() + at, end - at);
        // A line that ends in CR LF gives the same value as one that ends in LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, prefix.size()) == prefix) out.emplace_back(line.substr(prefix.size()));
        // Without a final line end this lands one past the size, which ends the loop.
        at = end + 1;
    }
    return out;
}

// The text after `prefix` on the first line that starts with it.
std::optional<std::string> tagged_line(const std::string& text, std::string_view prefix) {
    std::vector<std::string> all = tagged_lines(text, prefix);
    if (all.empty()) return std::nullopt;
    return all.front();
}

// Seconds as the recorder writes them: digits, a point and six more.
std::optional<double> end_seconds(const std::string& text) {
    std::size_t dot = text.find('.');
    // "12.500000" passes: the point is at 2 and 9 - 2 - 1 leaves six digits.
    if (dot == std::string::npos || dot == 0 || text.size() - dot - 1 != 6) return std::nullopt;
    // Only the first point is let through, so a sign, an exponent or a second point is refused
    // before the number is parsed.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != dot && (text[i] < '0' || text[i] > '9')) return std::nullopt;
    }
    double s = -1;
    auto res = parse_decimal(text.data(), text.data() + text.size(), s);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(s) ||
        s < 0 || s > MAX_RECORDED_END_S) {
        return std::nullopt;
    }
    return s;
}

}  // namespace

bool parse_recorded_script(const std::string& text, RecordedScript* r, std::string* error) {
    *r = RecordedScript{};
    // The recorder writes whole lines: a last one without its line end is
    // where the disk filled or the run died.
    std::size_t whole = text.rfind('\n');
    r->playable = whole == std::string::npos ? std::string() : text.substr(0, whole + 1);
    if (r->playable.size() != text.size()) {
        r->incomplete = "die letzte Zeile bricht ab";
    }
    std::vector<ScriptStep> steps;
    std::string why;
    if (!parse_script(r->playable, &steps, &why)) {
        *error = why;
        return false;
    }
    // Microseconds to seconds: 2500000 gives 2.5. A replay without a recorded end sets its timeout
    // from this.
    if (!steps.empty()) r->last_step_s = static_cast<double>(steps.back().at_us) / 1e6;
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::SHOT) r->shots.push_back(step.shot_name);
    }
    auto start = tagged_line(r->playable, RECORDED_START);
    double epoch = 0;
    // The epoch only proves that the text can be read; the text itself is kept.
    if (!start || !parse_start_time(*start, &epoch)) {
        *error = std::string("keine Startzeit ('") + RECORDED_START + "YYYY-MM-DD HH:MM:SS')";
        return false;
    }
    r->start = *start;
    r->game_dir = tagged_line(r->playable, RECORDED_GAME_DIR).value_or("");
    for (const std::string& page : tagged_lines(r->playable, RECORDED_PAGE)) {
        // Compared through page_outcome_name(), which the recorder writes with, so both sides
        // share one spelling.
        const PrintOutcome known[] = {PrintOutcome::printed, PrintOutcome::kept,
                                      PrintOutcome::lost};
        auto is = [&](PrintOutcome o) { return page == page_outcome_name(o); };
        auto found = std::find_if(std::begin(known), std::end(known), is);
        if (found == std::end(known)) {
            *error = "unbekannter Druck '" + page + "'";
            return false;
        }
        r->pages.push_back(*found);
    }
    std::vector<std::string> ends = tagged_lines(r->playable, RECORDED_END);
    if (ends.size() > 1) {
        *error = std::string("Ende unlesbar: mehr als eine Zeile '") + RECORDED_END + "'";
        return false;
    }
    if (ends.empty()) {
        // A torn last line has already given its reason, which is kept.
        if (r->incomplete.empty()) {
            r->incomplete = std::string("kein Ende: keine Zeile '") + RECORDED_END + "'";
        }
        // end_s stays -1 here, which tells the replay that no end is known.
        return true;
    }
    std::optional<double> s = end_seconds(ends.front());
    if (!s) {
        char most[32];
        std::snprintf(most, sizeof most, "%.6f", MAX_RECORDED_END_S);
        *error = std::string("Ende unlesbar: '") + RECORDED_END + ends.front() +
                 "' (Sekunden von 0.000000 bis " + most + ")";
        return false;
    }
    r->end_s = *s;
    // Kept as text because the replay compares its own end with it character by character.
    r->end_text = ends.front();
    return true;
}

}  // namespace pc
