/*
 * Turns strict digit strings into unsigned numbers, and numbers back into text. parse_number_in
 * adds a range to parse_number; both answer a bare nullopt, so a caller such as parse_settle words
 * the refusal with bad_number.
 */
#include "platform/os/number.hpp"

#include <charconv>
#include <cstdio>

#include "platform/os/quoted.hpp"

namespace platform {

std::optional<unsigned long long> parse_number(std::string_view text, int base) {
  // from_chars takes no prefix, so "0x1F" goes on as "1F"; a bare "0x" stays whole and fails at
  // its x.
  if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  if (text.empty()) return std::nullopt;
  unsigned long long value = 0;
  // Unsigned from_chars takes no sign and no blank: the digits of the base only.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Overflow sets ec; "12x" sets none but stops at the x, hence the second test.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<unsigned long long> parse_number_in(std::string_view text, unsigned long long min,
                                                  unsigned long long max, int base) {
  const auto value = parse_number(text, base);
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

std::string hex(unsigned long long value, int width, HexLetters letters) {
  // Holds 23 characters: enough for a 64-bit value's 16 digits, while snprintf would cut a greater
  // width.
  char text[24];
  std::snprintf(text, sizeof text, letters == HexLetters::upper ? "%0*llX" : "%0*llx", width,
                value);
  return text;
}

std::string bad_number(std::string_view option, std::string_view unit, unsigned long long min,
                       unsigned long long max, std::string_view given) {
  std::string text(option);
  text.append(" erwartet ").append(unit).append(" von ").append(std::to_string(min));
  text.append(" bis ").append(std::to_string(max)).append(", nicht ").append(in_quotes(given));
  return text;
}

}  // namespace platform
