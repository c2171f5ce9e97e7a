// Turns the bytes a terminal sends for key presses into the key codes of the PC keyboard:
// a character key gives its code page 437 code, an extended key (cursor, function keys) the
// two bytes 0 and its scan code, with Alt, Ctrl or Shift the PC's code for the combination. A
// pure function of its input, so it can be tested and fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct DecodedKeys {
  std::vector<uint8_t> keys;  // key codes in the order typed; an extended key adds 0, scan code
  std::size_t consumed = 0;   // input bytes used; the rest starts an unfinished sequence
  bool interrupt = false;     // Ctrl+C was typed: the program is to end (keys after it dropped)
};

// `input` holds the bytes received and not yet consumed. `idle` says that no further byte
// has arrived within the escape delay: an unfinished escape sequence or UTF-8 character at
// the end is then decoded as far as it goes (a lone ESC is the Esc key) instead of kept.
DecodedKeys decode_keys(std::string_view input, bool idle);

}  // namespace platform
