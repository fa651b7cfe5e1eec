// readnupp.txt: the game's own short guide, written anew at the end of
// every run, so that a deleted or changed copy comes back.
#include "readme/readme.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "lettering/maker.h"
#include "platform/pc.h"

namespace {

// Lines that are filled in from the maker's details stand empty here and
// are put together below; blanks at the ends of lines belong to them.
constexpr std::array<std::string_view, 100> README{
    "",
    "               *** N U P P E L C H E N ***",
    "                  +=================+              ",
    "                  The Pixel Hatchling              ",
    "",
    "",
    "Informationen:",
    "+--------------+",
    "",
    "",  // 10: who made it
    "            ",
    "  ",
    "           ",
    " ",
    "Bedingung:",
    "",
    "",
    "Gesamt-Packet enthaelt:",
    "",
    "  - nuppel.exe       => Programm 'NUPPELCHEN'",
    "",  // 21: the source text
    "  - vorspann.exe     => Titelprogramm",
    "  - readnupp.txt     => Diese Datei",
    "",
    "Zusaetzlich erstellt das Programm nach dem ersten Start:",
    "",
    "  - speed.txt        => Geschwindigkeit des Spieles (siehe FAQ) ",
    "  - nuppel.npl       => Konfigurationseinstellungen",
    "  - geboren.npl      => Konfigurationseinstellungen",
    "  - titel.npl        => Konfigurationseinstellungen",
    "  - pfad.npl         => Pfadspeicher",
    "",
    "",
    "Installation:",
    "+-------------+",
    "",
    "Keine. Das Programm installiert sich von selbst beim ersten Start.",
    "",
    "",
    "",
    "Gebrauchsanweisung:",
    "+-------------------+",
    "",
    "- Starte das Programm 'nuppel.exe'.",
    "- Gib ihm was es will. (Es meldet sich.)",
    "- Achtung: Es muss genuegend gegessen haben um zu spielen.",
    "- Quaele es nicht, sonst stirbt es schneller.",
    "- Mehr unter FAQ.",
    "",
    "",
    "FAQ:",
    "+----+",
    "",
    "",
    "F1:  Wie veraendere ich die Geschwindigkeit des Spiels?",
    "",
    "A1:  In der Datei 'speed.txt' steht eine Zahl. ",
    "     Vergroessere die Zahl, um das Programm langsamer laufen zu lassen,",
    "     oder verkleinere sie, um das Programm schneller laufen zu lassen.",
    "     Richtwert: fuer 200 Mhz -> Zahl=1000",
    "",
    "",
    "F2:  Wie lebt das Nuppelchen am laengsten?",
    "",
    "A2:  Du musst mindestens alle drei Tage dein Nuppelchen",
    "     pflegen um es nicht zu vernachlaessigen. Fuettere, putze",
    "     und gib ihm Spritzen bevor(!) es sich meldet. Es braucht",
    "     mindesten 4 Stunden Schlaf pro Tag.",
    "     Wenn du also nach deinem Nuppelchen schaust,",
    "     warte bis es muede wird und schalte dann das Licht aus.",
    "",
    "",
    "F3:  Wie lange lebt das Nuppelchen durchschnittlich?",
    "",
    "A3:  Ungefaehr 30-40 Tage lang. (Wenn du es sehr gut pflegst.)",
    "",
    "",
    "F4:  Kann man nur ein Spiel mit dem Nuppelchen spielen?",
    "",
    "A4:  Nein. Je nach dem, wie alt das Nuppelchen ist, kann es",
    "     mehr Spiele spielen, die immer anspruchsvoller werden.",
    "     Insgesamt sind es 5 Spiele, die das Nuppelchen nach 7 Tagen spielen kann.",
    "",
    "F5:  Warum kann ich den Grabstein nicht ausdrucken?",
    "",
    "A5:  Entweder, du hast vergessen den Drucker einzuschalten,",
    "     oder du besitzt einen 'zu guten' Drucker, der ueber DOS",
    "     nicht laueft. Du kannst nichts dagegen tun.",
    "",
    "",
    "",
    "Viel Spass beim Pflegen und Spielen. Schreibt mir unbedingt",
    "wie es euch gefallen hat und welche Erfahrungen ihr gemacht habt.",
    "",
    "MFG",
    "",  // 96: the maker's name in capitals
    "",
    "",  // 98: the e-mail address
    "",
    "",  // 100: the web address
};

// The game is written in C++ now; its source text is nuppel.cpp.
constexpr std::string_view SOURCE_EXTENSION = "cpp";
constexpr std::size_t ARROW_COLUMN = 22;

// The readme holds plain ASCII: umlauts as ae, oe, ue, anything else that
// is not ASCII as "?".
std::string ascii_of(std::string_view text) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 7> SPELLED{{
        {"ä", "ae"},
        {"ö", "oe"},
        {"ü", "ue"},
        {"Ä", "Ae"},
        {"Ö", "Oe"},
        {"Ü", "Ue"},
        {"ß", "ss"},
    }};
    std::string out;
    for (const std::string& letter : letters_of(text)) {
        if (letter.size() == 1 && letter[0] >= 0x20 && letter[0] < 0x7F) {
            out += letter;
            continue;
        }
        std::string_view spelled = "?";
        for (const auto& [from, to] : SPELLED) {
            if (letter == from) spelled = to;
        }
        out += spelled;
    }
    return out;
}

std::string capitals(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string source_line() {
    std::string line = "  - nuppel." + std::string(SOURCE_EXTENSION);
    if (line.size() < ARROW_COLUMN - 1) line.resize(ARROW_COLUMN - 1, ' ');
    return line + "=> Quelltext";
}

}  // namespace

void write_readme() {
    const std::string maker = ascii_of(MAKER_NAME);
    std::array<std::string, README.size()> lines;
    for (std::size_t i = 0; i < README.size(); ++i) lines[i] = README[i];
    lines[10 - 1] = "Dieses Spiel wurde im Oktober 2000 hergestellt von " + maker + ".    ";
    lines[21 - 1] = source_line();
    lines[96 - 1] = capitals(maker);
    lines[98 - 1] = "Fragen und Bugs an:  " + ascii_of(MAKER_EMAIL);
    lines[100 - 1] = ascii_of(MAKER_HOMEPAGE);

    FieldWriter w;
    for (const std::string& line : lines) w.line(line);
    if (!write_file("readnupp.txt", w))
        report_problem("readnupp.txt konnte nicht geschrieben werden");
}
