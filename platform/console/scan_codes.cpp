#include "platform/console/scan_codes.hpp"

#include <string_view>

#include "platform/console/keys.hpp"

namespace platform::keys {
namespace {

struct ModifiedKey {
  uint8_t scan;  // the key on its own
  uint8_t shift, ctrl, alt;
};

// 0 where the PC has no code for the combination.
// clang-format off
constexpr ModifiedKey kModifiedKeys[] = {
    // key      Shift  Ctrl  Alt
    {kF1,       84,   94,  104},
    {kF2,       85,   95,  105},
    {kF3,       86,   96,  106},
    {kF4,       87,   97,  107},
    {kF5,       88,   98,  108},
    {kF6,       89,   99,  109},
    {kF7,       90,  100,  110},
    {kF8,       91,  101,  111},
    {kF9,       92,  102,  112},
    {kF10,      93,  103,  113},
    {kF11,     135,  137,  139},
    {kF12,     136,  138,  140},
    {kLeft,      0,  115,    0},
    {kRight,     0,  116,    0},
    {kEnd,       0,  117,    0},
    {kPgDn,      0,  118,    0},
    {kHome,      0,  119,    0},
    {kPgUp,      0,  132,    0},
};
// clang-format on

// The character keys with an Alt code, row by row from the left, each row's codes consecutive.
struct KeyRow {
  std::string_view keys;
  uint8_t first_code;
};

constexpr KeyRow kAltRows[] = {
    {"1234567890-=", 120},
    {"qwertyuiop", 16},
    {"asdfghjkl", 30},
    {"zxcvbnm", 44},
};

}  // namespace

uint8_t modified_scan_code(uint8_t scan, Modifier modifier) {
  for (const ModifiedKey& key : kModifiedKeys) {
    if (key.scan != scan) continue;
    switch (modifier) {
      case Modifier::shift:
        return key.shift;
      case Modifier::ctrl:
        return key.ctrl;
      case Modifier::alt:
        return key.alt;
    }
  }
  return 0;
}

uint8_t alt_char_scan_code(uint8_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch - 'A' + 'a');
  for (const KeyRow& row : kAltRows) {
    const std::size_t at = row.keys.find(static_cast<char>(ch));
    if (at != std::string_view::npos) return static_cast<uint8_t>(row.first_code + at);
  }
  return 0;
}

}  // namespace platform::keys
