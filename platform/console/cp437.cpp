#include "platform/console/cp437.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {
namespace {

// The pictures of 0x00-0x1F (0x00 is a blank cell) and the upper half 0x80-0xFF; 0x20-0x7E is
// ASCII and 0x7F the house. Written as glyphs so that the table can be checked by eye.
constexpr std::u32string_view kLowGlyphs = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view kHighGlyphs =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(kLowGlyphs.size() == 0x20 && kHighGlyphs.size() == 0x80);

constexpr std::array<char32_t, 256> make_table() {
  std::array<char32_t, 256> table{};
  for (int code = 0; code < 256; ++code) {
    if (code < 0x20) {
      table[code] = kLowGlyphs[code];
    } else if (code < 0x7F) {
      table[code] = static_cast<char32_t>(code);
    } else if (code == 0x7F) {
      table[code] = U'⌂';
    } else {
      table[code] = kHighGlyphs[code - 0x80];
    }
  }
  return table;
}

constexpr std::array<char32_t, 256> kToUnicode = make_table();

// Look-alike characters that texts use for the same glyph: the German sharp s and the Greek
// beta share 0xE1, and the micro and ohm signs have Greek twins.
constexpr std::pair<char32_t, uint8_t> kAliases[] = {
    {U'\u03B2', 0xE1},  // β
    {U'\u03BC', 0xE6},  // μ (Greek mu; the table holds the micro sign)
    {U'\u2126', 0xEA},  // Ω (ohm sign; the table holds Greek omega)
};

using ReverseTable = std::array<std::pair<char32_t, uint8_t>, 255 + std::size(kAliases)>;

// Sorted by character for binary search. Code 0 is left out: its blank belongs to 0x20.
ReverseTable make_reverse_table() {
  ReverseTable reverse{};
  std::size_t n = 0;
  for (int code = 1; code < 256; ++code)
    reverse[n++] = {kToUnicode[code], static_cast<uint8_t>(code)};
  for (const auto& alias : kAliases)
    reverse[n++] = alias;
  std::sort(reverse.begin(), reverse.end());
  return reverse;
}

// Decodes one well-formed UTF-8 character at the front of `s`; returns its length, 0 if the
// bytes there are malformed or cut off.
std::size_t decode_utf8(std::string_view s, char32_t& ch) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(0);
  std::size_t length;
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, ch = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, ch = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, ch = lead & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    ch = (ch << 6) | (byte(i) & 0x3Fu);
  }
  if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t code) {
  return kToUnicode[code];
}

int unicode_to_cp437(char32_t ch) {
  if (ch >= 0x20 && ch <= 0x7E) return static_cast<int>(ch);
  static const ReverseTable reverse = make_reverse_table();
  const auto it = std::lower_bound(reverse.begin(), reverse.end(), ch,
                                   [](const auto& entry, char32_t c) { return entry.first < c; });
  if (it == reverse.end() || it->first != ch) return -1;
  return it->second;
}

std::string utf8_to_cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<uint8_t>(utf8[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);  // control bytes and format directives stay as written
      ++i;
      continue;
    }
    char32_t ch = 0;
    const std::size_t length = decode_utf8(utf8.substr(i), ch);
    if (length == 0) {
      out += '?';
      ++i;
      continue;
    }
    const int code = unicode_to_cp437(ch);
    out += code < 0 ? '?' : static_cast<char>(code);
    i += length;
  }
  return out;
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437)
    append_utf8(out, cp437_to_unicode(static_cast<uint8_t>(c)));
  return out;
}

void append_utf8(std::string& out, char32_t ch) {
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = U'\uFFFD';  // not encodable
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace platform
