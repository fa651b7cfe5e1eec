// Sequential field files: one value per line, texts quoted, numbers bare,
// CR LF at every line end; and the number conversions that go with them.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "platform/devices/cp437.h"
#include "platform/devices/decimal.h"
#include "platform/devices/files.h"
#include "platform/pc.h"
#include "platform/pc/drawing.h"

namespace {

// Far beyond any file of the game; a larger file is read only this far.
constexpr std::size_t MAX_FILE_BYTES = 1 << 20;
// A field is cut here; the rest of its line is skipped.
constexpr std::size_t MAX_FIELD_CHARS = 4096;

bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

// Nothing comes back when the path maps to no host file or the read fails, while an empty file
// gives an empty list, so callers can tell the two apart.
std::optional<std::vector<std::string>> read_fields(std::string_view path, std::size_t max_fields) {
    // What the file holds is not part of a run's key, so a run that reads one must not be kept and
    // skipped later.
    pc::drawing::looked_outside();
    auto host = pc::host_path(path);
    if (!host) return std::nullopt;
    auto bytes = pc::read_host_file(*host, MAX_FILE_BYTES);
    if (!bytes) return std::nullopt;
    return pc::parse_fields(*bytes, max_fields);
}

// Each turn of the loop takes one field and the one separator after it. `"A,B",12` gives A,B and
// 12; a blank line gives one empty field, but a comma as the very last character adds none.
std::vector<std::string> pc::parse_fields(std::string_view s, std::size_t max_fields) {
    // DOS text files end at Ctrl-Z.
    if (auto eof = s.find('\x1a'); eof != std::string_view::npos) s = s.substr(0, eof);

    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < s.size() && fields.size() < max_fields) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::string field;
        if (i < s.size() && s[i] == '"') {
            ++i;
            // A line end also closes a quoted field, so a missing quote cannot swallow the lines
            // after it.
            while (i < s.size() && s[i] != '"' && !is_line_end(s[i])) {
                // Past the cap characters are dropped but i still moves on, so the next field
                // starts in its right place.
                if (field.size() < MAX_FIELD_CHARS) field.push_back(s[i]);
                ++i;
            }
            if (i < s.size() && s[i] == '"') ++i;
            while (i < s.size() && s[i] != ',' && !is_line_end(s[i])) ++i;
        } else {
            while (i < s.size() && s[i] != ',' && !is_line_end(s[i])) {
                if (field.size() < MAX_FIELD_CHARS) field.push_back(s[i]);
                ++i;
            }
            // Only bare fields lose trailing blanks; inside quotes they belong to the text.
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
                field.pop_back();
        }
        fields.push_back(std::move(field));
        if (i < s.size() && s[i] == ',') {
            ++i;
        } else if (i < s.size()) {
            // CR LF is taken as one line end, or the LF would be read as an extra empty field. A
            // lone CR or LF counts too.
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            ++i;
        }
    }
    return fields;
}

FieldWriter& FieldWriter::text(std::string_view s) {
    out_ += '"';
    for (char c : s) {
        // A quote or a line end inside would break the file's fields apart.
        if (c != '"' && c != '\r' && c != '\n') out_ += c;
    }
    out_ += "\"\r\n";
    return *this;
}

// Blanks around the number are trimmed, and a text of blanks alone is written as 0 rather than as
// an empty line.
FieldWriter& FieldWriter::number(double v) {
    std::string t = number_text(v);
    auto first = t.find_first_not_of(' ');
    auto last = t.find_last_not_of(' ');
    out_ += first == std::string::npos ? "0" : t.substr(first, last - first + 1);
    out_ += "\r\n";
    return *this;
}

// Written without quotes or filtering: a comma or line end in s splits it into several fields when
// read back.
FieldWriter& FieldWriter::line(std::string_view s) {
    out_ += s;
    out_ += "\r\n";
    return *this;
}

bool write_file(std::string_view path, const FieldWriter& w) {
    // A kept run is not executed again, so without this mark a repeated run would skip its write.
    pc::drawing::looked_outside();
    auto host = pc::host_path(path);
    if (!host) {
        report_problem("kein gültiger Dateiname: " + std::string(path));
        return false;
    }
    std::string error;
    if (!pc::write_host_file_atomic(*host, w.contents(), &error)) {
        report_problem("kann nicht schreiben: " + error);
        return false;
    }
    return true;
}

// Reads the number at the front and ignores what follows: "-1.5D2x" is cut to 1.5D2, parsed as
// 1.5e2 and negated to -150. Without any digit the result is 0.
double text_to_number(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
        start = i;
    }
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t exp_digits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++exp_digits;
        // An exponent counts only when it has digits, so "3e+" is read as 3.
        if (exp_digits > 0) end = j;
    }
    std::string text(s.substr(start, end - start));
    std::replace(text.begin(), text.end(), 'd', 'e');
    std::replace(text.begin(), text.end(), 'D', 'e');
    double v = 0;
    auto res = pc::parse_decimal(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond a double: a huge number is held at the top, a tiny one is 0.
        v = text.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
    }
    return negative ? -v : v;
}

// Rounding comes before the range checks, so the cast always fits. In the default rounding mode
// halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
std::int16_t to_int16(double v) {
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);
    if (r > 32767.0) return 32767;
    if (r < -32768.0) return -32768;
    return static_cast<std::int16_t>(r);
}

// Held to the float range before the cast, which is undefined for finite values beyond it;
// infinities become the largest float of their sign.
float to_single(double v) {
    if (std::isnan(v)) return 0.0f;
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

std::vector<std::string> letters_of(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t from = i;
        // Called only to move i past one character; the piece is then copied from the original
        // bytes. The loop relies on i advancing every time.
        pc::decode_utf8(s, i);
        out.emplace_back(s.substr(from, i - from));
    }
    return out;
}
