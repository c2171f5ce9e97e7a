#include "platform/console/cp437.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/console/utf8.hpp"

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
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char ch = decode_utf8(utf8.substr(i));
    if (ch.status != Utf8Status::complete) {
      out += '?';  // each byte of a malformed or cut-off character
      ++i;
      continue;
    }
    if (ch.code < 0x80) {
      out += static_cast<char>(ch.code);  // control bytes and format directives stay as written
    } else {
      const int code = unicode_to_cp437(ch.code);
      out += code < 0 ? '?' : static_cast<char>(code);
    }
    i += ch.length;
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

}  // namespace platform
