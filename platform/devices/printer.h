// The printer on the parallel port: the page being printed, in code page 437
// bytes, until a form feed or the program's end sends it on its way.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// How a finished page went: printed; not printed but kept as a file of its
// own in the game directory; or not printed and not kept either.
enum class PrintOutcome { printed, kept, lost };

class Printer {
  public:
    // Adds a line and its CR LF; true when the line held a form feed, which
    // ends the page.
    bool print_line(std::string_view cp437_bytes);
    bool empty() const { return page_.empty(); }
    // The page so far; the printer holds none after.
    std::string take_page();
    // No page begun.
    void reset() { page_.clear(); }

  private:
    std::string page_;
};

}  // namespace pc
