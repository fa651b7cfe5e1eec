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
// Every byte as the character the screen shows for it.
std::string cp437_to_utf8(std::string_view bytes);
// The line end of text files on this system.
inline constexpr std::string_view TEXT_LINE_END = "\n";
// A printed page (code page 437, lines ended by CR LF) as a text file of
// this system holds it: UTF-8, each line ended by TEXT_LINE_END, a form
// feed left as the page break it is, byte 0 a blank; every other byte, the
// low ones such as the heart (3) included, is the character the screen shows
// for it.
std::string cp437_page_to_text(std::string_view page);
// Decodes one character at s[i] and moves i past it; bad bytes give U+FFFD.
char32_t decode_utf8(std::string_view s, std::size_t& i);
void append_utf8(std::string& out, char32_t c);

}  // namespace pc
