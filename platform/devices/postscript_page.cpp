#include "platform/devices/postscript_page.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/devices/cp437.h"
#include "platform/devices/palette.h"

namespace pc {
namespace {

// Fixed-pitch pica where the paper allows it (10 characters an inch, 6 lines
// an inch), narrower on paper too small for 80 columns and 60 lines; the
// sheet is centred on whatever the printer's paper is.
constexpr const char* PROLOG = R"(%%BeginProlog
/PW 612 def /PH 792 def
/NuppelCourier /Courier findfont dup length dict begin
  { 1 index /FID ne { def } { pop pop } ifelse } forall
  /Encoding ISOLatin1Encoding 256 array copy
    dup 45 /hyphen put dup 39 /quotesingle put dup 96 /grave put def
  currentdict end definefont pop
/T { /L exch def /C exch def X0 C CW mul add Y0 L 1 add LH mul sub LH 0.25 mul add moveto show } bind def
/G { /L exch def /C exch def gsave X0 C CW mul add Y0 L 1 add LH mul sub translate
     CW LH scale 8 8 true [8 0 0 -8 0 8] 5 -1 roll imagemask grestore } bind def
%%EndProlog
%%BeginSetup
/languagelevel where { pop languagelevel 2 ge } { false } ifelse
  { currentpagedevice /PageSize get aload pop /PH exch def /PW exch def } if
/CW PW 36 sub COLUMNS div dup 7.2 gt { pop 7.2 } if def
/LH PH 36 sub LINES div dup 12 gt { pop 12 } if def
/X0 PW CW COLUMNS mul sub 2 div def
/Y0 PH PH LH LINES mul sub 2 div sub def
/F /NuppelCourier findfont [CW 0.6 div 0 0 LH 0 0] makefont def
%%EndSetup
)";

// Letters that Courier sets in its Latin-1 encoding; everything else of
// code page 437 is a picture.
int latin1_of(std::uint8_t b) {
    char32_t u = cp437_to_unicode(b);
    if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
    return -1;
}

void append_ps_string(std::string& out, const std::string& latin1) {
    out += '(';
    for (unsigned char c : latin1) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char oct[8];
            std::snprintf(oct, sizeof oct, "\\%03o", c);
            out += oct;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += ')';
}

void append_glyph(std::string& out, std::uint8_t code, int col, int line) {
    const std::uint8_t* rows = font_8x8().data() + code * 8;
    bool any = false;
    for (int r = 0; r < 8; ++r) any = any || rows[r] != 0;
    if (!any) return;
    char buf[64];
    out += '<';
    for (int r = 0; r < 8; ++r) {
        std::snprintf(buf, sizeof buf, "%02X", rows[r]);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "> %d %d G\n", col, line);
    out += buf;
}

void append_line(std::string& out, std::string_view bytes, int line) {
    std::size_t cols = std::min<std::size_t>(bytes.size(), SHEET_COLUMNS);
    std::size_t col = 0;
    while (col < cols) {
        auto code = static_cast<std::uint8_t>(bytes[col]);
        int latin = latin1_of(code);
        if (latin < 0) {
            append_glyph(out, code, static_cast<int>(col), line);
            ++col;
            continue;
        }
        if (latin == ' ' || latin == 0xA0) {
            ++col;
            continue;
        }
        // A run of letters, blanks inside it included, as one string.
        std::size_t start = col;
        std::string run;
        std::size_t end = col;
        while (col < cols) {
            int l = latin1_of(static_cast<std::uint8_t>(bytes[col]));
            if (l < 0) break;
            run += static_cast<char>(l);
            ++col;
            if (l != ' ' && l != 0xA0) end = col;
        }
        run.resize(end - start);
        append_ps_string(out, run);
        char buf[32];
        std::snprintf(buf, sizeof buf, " %zu %d T\n", start, line);
        out += buf;
    }
}

std::vector<std::string_view> split_lines(std::string_view page) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < page.size()) {
        std::size_t end = page.find("\r\n", at);
        if (end == std::string_view::npos) {
            lines.push_back(page.substr(at));
            break;
        }
        lines.push_back(page.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string dsc_text(std::string_view s) {
    std::string out;
    for (char c : s) out += (c >= 0x20 && c < 0x7F) ? c : '_';
    return out;
}

}  // namespace

std::string postscript_page(std::string_view page, std::string_view title) {
    std::vector<std::string_view> lines = split_lines(page);
    int sheets = std::max<int>(1, static_cast<int>((lines.size() + SHEET_LINES - 1) / SHEET_LINES));
    std::string out = "%!PS-Adobe-3.0\n%%Title: " + dsc_text(title) +
                      "\n%%Creator: " + dsc_text(title) + "\n%%Pages: " + std::to_string(sheets) +
                      "\n%%EndComments\n";
    std::string prolog = PROLOG;
    auto put = [&](const std::string& key, int value) {
        for (std::size_t at = prolog.find(key); at != std::string::npos; at = prolog.find(key)) {
            prolog.replace(at, key.size(), std::to_string(value));
        }
    };
    put("COLUMNS", SHEET_COLUMNS);
    put("LINES", SHEET_LINES);
    out += prolog;
    for (int sheet = 0; sheet < sheets; ++sheet) {
        out += "%%Page: " + std::to_string(sheet + 1) + " " + std::to_string(sheet + 1) +
               "\nsave F setfont\n";
        for (int l = 0; l < SHEET_LINES; ++l) {
            std::size_t i = static_cast<std::size_t>(sheet * SHEET_LINES + l);
            if (i >= lines.size()) break;
            append_line(out, lines[i], l);
        }
        out += "restore showpage\n";
    }
    out += "%%Trailer\n%%EOF\n";
    return out;
}

}  // namespace pc
