// Between the UTF-8 of the source texts and the code page 437 of the screen
// and the printer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

char32_t cp437_to_unicode(std::uint8_t b);
// -1 when code page 437 has no such character.
int unicode_to_cp437(char32_t c);
// Characters without a code page 437 form become "?".
std::string to_cp437(std::string_view utf8);
// Text for other programs keeps the control codes (CR, LF, form feed) as
// they are, instead of the pictures the screen shows for them.
std::string cp437_to_utf8(std::string_view bytes, bool keep_controls = false);
// Decodes one character at s[i] and moves i past it; bad bytes give U+FFFD.
char32_t decode_utf8(std::string_view s, std::size_t& i);
void append_utf8(std::string& out, char32_t c);

}  // namespace pc
