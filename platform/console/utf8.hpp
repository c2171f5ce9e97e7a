// UTF-8, the encoding of the system's texts and of what the terminal sends: one decoder and
// one encoder for the key decoder, the code page conversion and the reports.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class Utf8Status {
  complete,    // a well-formed character
  incomplete,  // a well-formed start that the end of the text cuts off: more bytes may finish it
  invalid,     // bytes that no more bytes can make a character of
};

struct Utf8Char {
  Utf8Status status = Utf8Status::incomplete;
  // complete: the character's bytes; incomplete: all of the text; invalid: the broken start,
  // its lead byte and the continuation bytes that fit it (at least 1), after which the next
  // character may start.
  std::size_t length = 0;
  char32_t code = 0;  // the code point, for complete
};

// The character at the front of `text`. Well-formed is the shortest form of a code point up to
// U+10FFFF that is no surrogate (U+D800-U+DFFF); ASCII is a character of one byte. An overlong
// form, a surrogate or a code beyond U+10FFFF is invalid as soon as its first two bytes show
// it. An empty text is incomplete, of length 0.
Utf8Char decode_utf8(std::string_view text);

// Whether `byte` can start a character of more than one byte (C2-F4). No other byte of 0x80
// and above ever starts one: the continuation bytes, the overlong leads C0 and C1, and F5-FF
// beyond U+10FFFF.
bool is_utf8_lead(unsigned char byte);

// The characters of well-formed UTF-8 text: its bytes but the continuation bytes.
std::size_t utf8_length(std::string_view text);

// The first `count` characters of well-formed UTF-8 text, or all of it where it has fewer.
std::string_view utf8_prefix(std::string_view text, std::size_t count);

// Appends the UTF-8 encoding of one character; a surrogate or a code beyond U+10FFFF, which
// have none, as U+FFFD.
void append_utf8(std::string& out, char32_t ch);

// U+FFFD, as the reports write each byte that is no UTF-8.
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Each character of `text` in turn, with its bytes; each byte of a malformed or cut-off
// character as U+FFFD with kReplacementUtf8, so that what a writer makes of them is UTF-8.
void for_each_character(std::string_view text,
                        const std::function<void(char32_t code, std::string_view bytes)>& visit);

// `text` with each byte that is no UTF-8 as U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace platform
