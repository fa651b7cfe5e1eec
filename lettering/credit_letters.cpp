/*
 * Turns a name into four rows of drawn letters, or into one plain line when the drawing would be
 * too wide. The name is split into characters, folded to plain ones and matched to entries of a
 * constant table. Both forms are built from that one list of entries, so they leave out the same
 * characters.
 */
#include "lettering/credit_letters.h"

#include <utility>
#include <vector>

#include "platform/pc.h"

namespace {

// The four rows of a letter must be equally wide: credit_rows joins them without padding, so a
// short row would shift the letters after it.
struct Letter {
    char ch;
    std::array<std::string_view, 4> rows;
};

// One blank column stands between two letters.
constexpr std::array<Letter, 40> LETTERS{{
    {'A', {" __ ", "/  \\", "|__|", "|  |"}},
    {'B', {" __ ", "|__)", "|  )", "|__)"}},
    {'C', {" ___", "/   ", "|   ", "\\___"}},
    {'D', {" __ ", "|  \\", "|  |", "|__/"}},
    {'E', {" ___", "|__ ", "|   ", "|___"}},
    {'F', {" ___", "|__ ", "|   ", "|   "}},
    {'G', {" ___", "/   ", "| _ ", "\\__|"}},
    {'H', {"    ", "|  |", "|__|", "|  |"}},
    {'I', {"___", " | ", " | ", "_|_"}},
    {'J', {"    ", "   |", "   |", "\\__|"}},
    {'K', {"    ", "| / ", "|(  ", "| \\ "}},
    {'L', {"    ", "|   ", "|   ", "|___"}},
    {'M', {"     ", "|\\ /|", "| V |", "|   |"}},
    {'N', {"    ", "|\\ |", "| \\|", "|  |"}},
    {'O', {" __ ", "/  \\", "|  |", "\\__/"}},
    {'P', {" __ ", "|__)", "|   ", "|   "}},
    {'Q', {" __ ", "/  \\", "|  |", "\\__\\"}},
    {'R', {" __ ", "|__)", "| \\ ", "|  \\"}},
    {'S', {" ___", "(__ ", "   )", "___/"}},
    {'T', {"___", " | ", " | ", " | "}},
    {'U', {"    ", "|  |", "|  |", "\\__/"}},
    {'V', {"    ", "|  |", "\\  /", " \\/ "}},
    {'W', {"     ", "|   |", "| ^ |", "|/ \\|"}},
    {'X', {"    ", "\\  /", " )( ", "/  \\"}},
    {'Y', {"     ", "\\   /", " \\ / ", "  |  "}},
    {'Z', {"___ ", "  / ", " /  ", "/___"}},
    {'0', {" __ ", "/  \\", "| /|", "\\__/"}},
    {'1', {"   ", "/| ", " | ", "_|_"}},
    {'2', {" __ ", "   )", "  / ", " /__"}},
    {'3', {" __ ", " __)", "   )", " __)"}},
    {'4', {"    ", "|  |", "|__|", "   |"}},
    {'5', {" ___", "|__ ", "   )", "___/"}},
    {'6', {" __ ", "/__ ", "|  \\", "\\__/"}},
    {'7', {"____", "   /", "  / ", " /  "}},
    {'8', {" __ ", "(__)", "(  )", "(__)"}},
    {'9', {" __ ", "/  \\", "\\__|", "   |"}},
    {'-', {"   ", "___", "   ", "   "}},
    {'.', {"  ", "  ", "  ", "()"}},
    {'\'', {" ", "|", " ", " "}},
    {' ', {"  ", "  ", "  ", "  "}},
}};

// German letters as the plain ones they are drawn as.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> FOLDED{{
    {"ä", "A"},
    {"ö", "O"},
    {"ü", "U"},
    {"Ä", "A"},
    {"Ö", "O"},
    {"Ü", "U"},
    {"ß", "SS"},
}};

// The result points into the constant table and stays valid for the whole run; it is null for a
// character with no entry.
const Letter* find_letter(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Letter& l : LETTERS) {
        if (l.ch == c) return &l;
    }
    return nullptr;
}

// The name as the characters it is drawn with.
std::vector<const Letter*> drawable(std::string_view name) {
    std::vector<const Letter*> out;
    for (const std::string& letter : letters_of(name)) {
        std::string_view plain = letter;
        for (const auto& [from, to] : FOLDED) {
            if (letter == from) plain = to;
        }
        // A character still longer than one byte after folding, such as "é", is skipped. "SS" is
        // the one longer result let through, and the loop below makes two S entries of it.
        if (plain.size() != 1 && plain != "SS") continue;
        for (char c : plain) {
            if (const Letter* l = find_letter(c)) out.push_back(l);
        }
    }
    return out;
}

void trim_right(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

CreditRows credit_rows(std::string_view name) {
    std::vector<const Letter*> letters = drawable(name);
    CreditRows rows;
    for (std::string& r : rows) r = std::string(CREDIT_INDENT, ' ');
    for (std::size_t i = 0; i < letters.size(); ++i) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (i > 0) rows[r] += ' ';
            rows[r] += letters[i]->rows[r];
        }
    }
    // Trimming comes before measuring, so trailing blanks don't count. Fifteen letters of four
    // columns make 4 + 60 + 14 = 78 and fit; a sixteenth makes 83. A name with nothing to draw
    // leaves four empty rows.
    for (std::string& r : rows) trim_right(r);
    bool fits = true;
    for (const std::string& r : rows) fits = fits && static_cast<int>(r.size()) <= CREDIT_MAX_WIDTH;
    if (fits) return rows;

    std::string plain(CREDIT_INDENT, ' ');
    // The indent counts towards the limit, so at most 74 letters are kept and the rest are cut
    // off.
    for (const Letter* l : letters) {
        if (static_cast<int>(plain.size()) < CREDIT_MAX_WIDTH) plain += l->ch;
    }
    trim_right(plain);
    return {"", plain, "", ""};
}
