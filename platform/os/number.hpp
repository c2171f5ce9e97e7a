// The one reader of whole numbers in the suite: the values of the command line, the bases and
// indices of ports, and the numbers in the kernel's files. Digits of the base only (hexadecimal
// may carry 0x), no sign, no blanks, nothing after the last digit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<unsigned long long> parse_number(std::string_view text, int base = 10);

// The same, refused outside [min, max].
std::optional<unsigned long long> parse_number_in(std::string_view text, unsigned long long min,
                                                  unsigned long long max, int base = 10);

enum class HexLetters { upper, lower };
// `value` in hexadecimal without 0x, at least `width` digits: "378" for a port base as the
// suite writes them, "1415" with lower letters for a PCI id as lspci writes it.
std::string hex(unsigned long long value, int width = 0, HexLetters letters = HexLetters::upper);

// The one wording of a bad number on the command line:
// "--settle erwartet Millisekunden von 0 bis 60000, nicht 'x'".
std::string bad_number(std::string_view option, std::string_view unit, unsigned long long min,
                       unsigned long long max, std::string_view given);

}  // namespace platform
