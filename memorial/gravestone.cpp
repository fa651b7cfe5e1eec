// The gravestone: the notice on the screen, the page on the printer, and a
// keepsake of it in the game directory, printed or not.
#include <string>
#include <string_view>

#include "colours/colours.h"
#include "lettering/name_banner.h"
#include "memorial/gravestone_page.h"
#include "memorial/memorial.h"
#include "platform/pc.h"

namespace {

void show_banner_block(const BannerBlock& block, int indent) {
    for (std::string_view row : block) {
        print_text(std::string(static_cast<std::size_t>(indent), ' ') + std::string(row), true);
    }
}

void show_notice() {
    set_text_color(colour::LIGHT_BLUE);
    print_text("", true);
    show_banner_block(NAME_BANNER_FIRST, BANNER_FIRST_INDENT);
    print_text("", true);
    show_banner_block(NAME_BANNER_SECOND, BANNER_SECOND_INDENT);
    print_text("", true);
    set_text_color(colour::WHITE);
    print_text("", true);
    print_text("", true);
    print_text("Vergiss nicht den Drucker einzuschalten!", true);
    print_text("", true);
    set_text_color(colour::LIGHT_GREY);
    print_text("", true);
    print_text("Press any key...", true);
}

// The birth date from the drive root where the start of every run puts
// it. The copy of the drive the game runs from is the one that belongs to
// this pet, whichever drive that is.
std::string birth_date() {
    auto fields = read_fields(root_path() + "geboren.npl", 1);
    if (!fields || fields->empty() || (*fields)[0].empty()) return std::string(UNKNOWN_BIRTH_DATE);
    return (*fields)[0];
}

bool is_date(std::string_view d) {
    if (d.size() != 10 || d[2] != '-' || d[5] != '-') return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (d[i] < '0' || d[i] > '9') return false;
    }
    return true;
}

// mm-dd-yyyy as yyyy-mm-dd, so that the keepsakes sort by date.
std::string name_part(std::string_view date) {
    if (!is_date(date)) return "unbekannt";
    return std::string(date.substr(6, 4)) + "-" + std::string(date.substr(0, 2)) + "-" +
           std::string(date.substr(3, 2));
}

// Row 21, under the notice: a page that did not reach a printer. The words
// stand three seconds, or until a key; the key that passed the notice has
// done its work and is taken away first, or it would end the wait at once.
void say_not_printed(PrintOutcome outcome) {
    if (outcome == PrintOutcome::printed) return;
    locate(21, 1);
    set_text_color(colour::WHITE);
    print_text(outcome == PrintOutcome::kept ? "Kein Drucker bereit. Seite gespeichert."
                                             : "Kein Drucker bereit.",
               true);
    (void)read_key();
    wait_seconds(3);
}

}  // namespace

void print_gravestone() {
    show_notice();
    // Any key goes on, and stays in the buffer for the caller; only a page
    // that was not printed takes it, to hold its words up.
    wait_seconds(0);
    print_text("", true);
    print_text("Druckvorgang laeuft...", true);

    std::string born = birth_date();
    std::string died = date_text();
    std::vector<std::string> page = gravestone_page(born, died);
    for (const std::string& line : page) printer_print(line);
    PrintOutcome outcome = printer_end_page();
    keep_page("grabstein-" + name_part(born) + "-bis-" + name_part(died), page);
    say_not_printed(outcome);
    wait_seconds(1);
}
