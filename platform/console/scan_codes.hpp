// The PC keyboard's codes for keys held with Shift, Ctrl or Alt, as its BIOS gives them: the
// second byte of an extended key, like the plain scan codes in keys.hpp.
#pragma once

#include <cstdint>

namespace platform::keys {

enum class Modifier { shift, ctrl, alt };

// The code of the extended key `scan` (keys.hpp) held with `modifier`, or 0 where the PC has
// none (Shift+Up, Ctrl+Del, Alt+Left).
uint8_t modified_scan_code(uint8_t scan, Modifier modifier);

// The code of Alt held with the character key that types `ch` on the PC's (US) keyboard, a
// letter in either case, a digit, '-' or '='; 0 for any other character.
uint8_t alt_char_scan_code(uint8_t ch);

}  // namespace platform::keys
