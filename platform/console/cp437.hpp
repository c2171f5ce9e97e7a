// Code page 437: the character set of the PC text screen, and its Unicode reading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph a cell with this code shows, as the PC draws it: 0x01-0x1F and 0x7F are the
// pictures (smileys, arrows, house), not control codes. Code 0 shows as a blank (U+0020).
char32_t cp437_to_unicode(uint8_t code);

// The code page 437 code of a Unicode character, or -1 where the code page has none.
// U+0020-U+007E map to themselves; the pictures of 0x01-0x1F and 0x7F map back to their codes.
int unicode_to_cp437(char32_t ch);

// Converts UTF-8 text (the system's texts as written in the sources) to code page 437 bytes.
// A character the code page lacks becomes '?'; malformed UTF-8 bytes become '?' each.
std::string utf8_to_cp437(std::string_view utf8);

// Converts code page 437 bytes to UTF-8 through cp437_to_unicode (code 0 becomes a blank).
std::string cp437_to_utf8(std::string_view cp437);

}  // namespace platform
