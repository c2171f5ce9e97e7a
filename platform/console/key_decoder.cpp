#include "platform/console/key_decoder.hpp"

#include <algorithm>

#include "platform/console/cp437.hpp"
#include "platform/console/keys.hpp"
#include "platform/console/scan_codes.hpp"
#include "platform/console/utf8.hpp"

namespace platform {
namespace {

using namespace keys;

// Modifiers held with a key, as the bits of xterm's parameter m - 1 (Meta counts as Alt: the
// PC has no other).
constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// A CSI longer than this without its final byte is not a key: real key sequences are short,
// and a cap keeps a stray ESC [ from holding back the input indefinitely.
constexpr std::size_t kMaxCsiLength = 32;

enum class Parse { kDone, kIncomplete, kInvalid };

struct Sequence {
  Parse parse = Parse::kInvalid;
  std::size_t length = 0;  // bytes of the sequence, for kDone
  uint8_t scan = 0;        // extended key, unmodified; 0 with `ch` 0 drops the sequence
  unsigned mods = 0;       // modifiers held with `scan`
  uint8_t ch = 0;          // ordinary key (keypad in application mode)
};

Sequence done(std::size_t length, uint8_t scan, unsigned mods = 0) {
  return {Parse::kDone, length, scan, mods, 0};
}

struct Key {
  uint8_t scan = 0;
  unsigned mods = 0;
};

// The PC's code for an extended key held with one of the modifiers, or 0 where it has none.
uint8_t modified_code(uint8_t scan, unsigned mod) {
  const Modifier modifier = mod == kAlt    ? Modifier::alt
                            : mod == kCtrl ? Modifier::ctrl
                                           : Modifier::shift;
  return modified_scan_code(scan, modifier);
}

// A combination without a PC code (Shift+Up, Ctrl+Del, Alt+Left) gives the plain key, so a
// screen that knows only the plain key still reacts.
uint8_t with_modifiers(uint8_t scan, unsigned mods) {
  for (const unsigned mod : {kAlt, kCtrl, kShift}) {
    if ((mods & mod) == 0) continue;
    if (const uint8_t code = modified_code(scan, mod)) return code;
  }
  return scan;
}

// The modifier parameter m of xterm's CSI 1;m X and CSI n;m ~ (1 or absent: none).
unsigned xterm_modifiers(int m) {
  if (m < 2) return 0;
  const unsigned bits = static_cast<unsigned>(m - 1);
  return (bits & (kShift | kCtrl)) | ((bits & (kAlt | kMeta)) != 0 ? kAlt : 0);
}

// The final letter shared by CSI and SS3: A-D arrows, H/F Home/End, P-S F1-F4. rxvt sends the
// arrows in lower case, after CSI with Shift held and after SS3 with Ctrl.
Key letter_key(uint8_t final, unsigned lower_case_mods) {
  switch (final) {
    case 'A':
      return {kUp};
    case 'B':
      return {kDown};
    case 'C':
      return {kRight};
    case 'D':
      return {kLeft};
    case 'a':
      return {kUp, lower_case_mods};
    case 'b':
      return {kDown, lower_case_mods};
    case 'c':
      return {kRight, lower_case_mods};
    case 'd':
      return {kLeft, lower_case_mods};
    case 'H':
      return {kHome};
    case 'F':
      return {kEnd};
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return {static_cast<uint8_t>(kF1 + (final - 'P'))};
    default:
      return {};
  }
}

// ESC [ n ~. rxvt and the Linux console send Shift+F3-F10 as 25~-34~ (their Shift+F1 and F2
// are 23~ and 24~, the same bytes as F11 and F12, which these stay).
Key tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return {kHome};
    case 2:
      return {kIns};
    case 3:
      return {kDel};
    case 4:
    case 8:
      return {kEnd};
    case 5:
      return {kPgUp};
    case 6:
      return {kPgDn};
    case 23:
      return {kF11};
    case 24:
      return {kF12};
    case 25:
    case 26:
      return {static_cast<uint8_t>(kF3 + (n - 25)), kShift};  // Shift+F3, F4
    case 28:
    case 29:
      return {static_cast<uint8_t>(kF3 + 2 + (n - 28)), kShift};  // Shift+F5, F6
    default:
      break;
  }
  if (n >= 11 && n <= 15) return {static_cast<uint8_t>(kF1 + (n - 11))};              // F1-F5
  if (n >= 17 && n <= 21) return {static_cast<uint8_t>(kF1 + 5 + (n - 17))};          // F6-F10
  if (n >= 31 && n <= 34) return {static_cast<uint8_t>(kF1 + 6 + (n - 31)), kShift};  // F7-F10
  return {};
}

// Up to two decimal parameters; false for anything else (a private marker < = > ?, a
// sub-parameter, a number too large for a key).
bool key_parameters(std::string_view params, int& first, int& second) {
  first = second = -1;  // -1: absent
  int* current = &first;
  for (const char c : params) {
    if (c == ';') {
      if (current == &second) return true;  // further parameters do not change the key
      current = &second;
      continue;
    }
    if (c < '0' || c > '9') return false;
    *current = (*current < 0 ? 0 : *current) * 10 + (c - '0');
    if (*current > 999) return false;
  }
  return true;
}

// `s` starts with ESC [. Parameters 0x30-0x3F, intermediates 0x20-0x2F, final 0x40-0x7E.
Sequence parse_csi(std::string_view s) {
  std::size_t i = 2;
  if (i < s.size() && s[i] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (i + 1 >= s.size()) return {Parse::kIncomplete};
    const char c = s[i + 1];
    if (c >= 'A' && c <= 'E') return done(4, static_cast<uint8_t>(kF1 + (c - 'A')));
    return done(3, 0);  // ESC [ [ is itself a complete CSI with final '['
  }
  const std::size_t end = std::min(s.size(), kMaxCsiLength);
  const std::size_t params_begin = i;
  while (i < end && s[i] >= 0x30 && s[i] <= 0x3F)
    ++i;
  const std::string_view params = s.substr(params_begin, i - params_begin);
  int first = -1, second = -1;
  const bool key_params = key_parameters(params, first, second);
  // rxvt's Shift form ESC [ n $ ends in what is otherwise an intermediate byte; the reports
  // that carry a '$' have two parameters or a private marker.
  if (i < end && s[i] == '$' && key_params && first >= 0 && second < 0) {
    const Key key = tilde_key(first);
    return done(i + 1, key.scan, key.mods | kShift);
  }
  const std::size_t intermediates_begin = i;
  while (i < end && s[i] >= 0x20 && s[i] <= 0x2F)
    ++i;
  const bool has_intermediates = i > intermediates_begin;
  if (i == end) return {i < kMaxCsiLength ? Parse::kIncomplete : Parse::kInvalid};
  const auto final = static_cast<uint8_t>(s[i]);
  if (final < 0x40 || final > 0x7E) return {Parse::kInvalid};
  const std::size_t length = i + 1;

  // Keys carry plain decimal parameters; a private marker or intermediate bytes mark a report
  // or mouse event, which is dropped.
  if (!key_params || has_intermediates) return done(length, 0);
  const unsigned mods = xterm_modifiers(second);
  // rxvt: ESC [ n ^ with Ctrl, ESC [ n @ with Ctrl+Shift.
  const unsigned rxvt_mods = final == '^' ? kCtrl : final == '@' ? kCtrl | kShift : 0;
  if (final == '~' || final == '^' || final == '@') {
    const Key key = tilde_key(first);
    return done(length, key.scan, key.mods | mods | rxvt_mods);
  }
  if (first > 1) return done(length, 0);
  if (final == 'Z') return done(length, kShiftTab);
  const Key key = letter_key(final, kShift);
  return done(length, key.scan, key.mods | mods);
}

// Keypad keys in application mode (ESC O p..y and friends) stand for their characters.
uint8_t keypad_char(uint8_t final) {
  if (final >= 'p' && final <= 'y') return static_cast<uint8_t>('0' + (final - 'p'));
  switch (final) {
    case 'M':
      return 13;
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    case 'X':
      return '=';
    default:
      return 0;
  }
}

// `s` starts with ESC O. Old xterms put the modifier parameter between O and the final letter
// (ESC O 5 D), a few after a 1 (ESC O 1;5 D).
Sequence parse_ss3(std::string_view s) {
  std::size_t i = 2;
  while (i < s.size() && i < 6 && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';'))
    ++i;
  if (i >= s.size()) return {i >= 6 ? Parse::kInvalid : Parse::kIncomplete};
  const auto final = static_cast<uint8_t>(s[i]);
  if (final < 0x40 || final > 0x7E) return {Parse::kInvalid};
  const std::size_t length = i + 1;
  int first = -1, second = -1;
  key_parameters(s.substr(2, i - 2), first, second);  // only digits and ';' were taken
  const unsigned mods = xterm_modifiers(second >= 0 ? second : first);
  if (const Key key = letter_key(final, kCtrl); key.scan != 0) {
    return done(length, key.scan, key.mods | mods);
  }
  if (length == 3) return {Parse::kDone, length, 0, 0, keypad_char(final)};
  return done(length, 0);
}

// `s` starts with ESC and holds at least one more byte.
Sequence parse_escape(std::string_view s) {
  if (s[1] == '[') return s.size() == 2 ? Sequence{Parse::kIncomplete} : parse_csi(s);
  if (s[1] == 'O') return s.size() == 2 ? Sequence{Parse::kIncomplete} : parse_ss3(s);
  return {Parse::kInvalid};
}

void add_extended(DecodedKeys& out, uint8_t scan) {
  out.keys.push_back(0);
  out.keys.push_back(scan);
}

void add_sequence(DecodedKeys& out, const Sequence& seq) {
  if (seq.scan != 0) add_extended(out, with_modifiers(seq.scan, seq.mods));
  if (seq.ch != 0) out.keys.push_back(seq.ch);
}

// Bytes below 0x80 other than ESC and Ctrl+C.
void add_ascii(DecodedKeys& out, uint8_t byte) {
  if (byte == 0) return;  // Ctrl+Space has no PC key code
  out.keys.push_back(byte == 127 ? uint8_t{8} : byte);
}

// What the decoders below return: the bytes they took from the front of the input, or kWait
// when those bytes may be the start of a key still being sent.
constexpr std::size_t kWait = 0;

// `rest` starts with ESC ESC: Alt held with a key that sends a sequence itself, or Alt+Esc.
std::size_t decode_alt_escape(std::string_view rest, bool idle, DecodedKeys& out) {
  const std::string_view inner = rest.substr(1);
  const Sequence alt = inner.size() == 1 ? Sequence{Parse::kIncomplete} : parse_escape(inner);
  if (alt.parse == Parse::kIncomplete && !idle) return kWait;
  if (alt.parse == Parse::kDone && alt.scan != 0 && modified_code(alt.scan, kAlt) != 0) {
    add_extended(out, with_modifiers(alt.scan, alt.mods | kAlt));
    return 1 + alt.length;
  }
  // Alt with a key that has no Alt code on the PC: Esc, then the key on its own. Alt+Esc is
  // two Esc keys, and the key after them stands on its own too.
  out.keys.push_back(kEsc);
  if (alt.parse == Parse::kDone) return 1;
  out.keys.push_back(kEsc);
  return 2;
}

// `rest` starts with ESC: a key's sequence, Alt held with a key (ESC before it), or Esc.
std::size_t decode_escape(std::string_view rest, bool idle, DecodedKeys& out) {
  if (rest.size() == 1) {
    if (!idle) return kWait;  // the start of a sequence, or the Esc key: the next byte tells
    out.keys.push_back(kEsc);
    return 1;
  }
  const Sequence seq = parse_escape(rest);
  if (seq.parse == Parse::kIncomplete && !idle) return kWait;
  if (seq.parse == Parse::kDone) {
    add_sequence(out, seq);
    return seq.length;
  }
  // ESC before a key is Alt held with it.
  const auto next = static_cast<uint8_t>(rest[1]);
  if (next == kEsc) return decode_alt_escape(rest, idle, out);
  if (const uint8_t code = alt_char_scan_code(next)) {
    add_extended(out, code);
    return 2;
  }
  out.keys.push_back(kEsc);  // Esc on its own, or before a key without an Alt code
  return 1;
}

// `rest` starts with a UTF-8 lead byte. A character cut off by the end of the input once the
// terminal is idle will not be completed: what came of it is dropped.
std::size_t decode_character(std::string_view rest, bool idle, DecodedKeys& out) {
  const Utf8Char ch = decode_utf8(rest);
  if (ch.status == Utf8Status::incomplete) return idle ? rest.size() : kWait;
  // A broken character's continuation bytes are no meta keys; the next byte may start one.
  if (ch.status == Utf8Status::invalid) return ch.length;
  // Only the upper half: a character whose only form is a picture below 128 (§ ¶ arrows)
  // would read as a control key.
  const int code = unicode_to_cp437(ch.code);
  if (code >= 128) out.keys.push_back(static_cast<uint8_t>(code));
  return ch.length;
}

}  // namespace

DecodedKeys decode_keys(std::string_view input, bool idle) {
  DecodedKeys out;
  std::size_t i = 0;
  while (i < input.size()) {
    const std::string_view rest = input.substr(i);
    const auto byte = static_cast<uint8_t>(rest[0]);
    std::size_t taken = 1;
    if (byte == kCtrlC) {
      out.interrupt = true;
      taken = rest.size();  // the program ends: the keys after it are dropped
    } else if (byte == kEsc) {
      taken = decode_escape(rest, idle, out);
    } else if (byte < 0x80) {
      add_ascii(out, byte);
    } else if (!is_utf8_lead(byte)) {
      // The meta bit (a terminal sending Alt as 0x80 | key) is read only from bytes that cannot
      // start a UTF-8 character: Alt+0-9, -, = and some letters. A lead byte is always taken
      // as UTF-8 and its bytes dropped when broken, so typed letters such as ä stay intact.
      if (const uint8_t code = alt_char_scan_code(byte & 0x7Fu)) add_extended(out, code);
    } else {
      taken = decode_character(rest, idle, out);
    }
    if (taken == kWait) break;
    i += taken;
  }
  out.consumed = i;
  return out;
}

}  // namespace platform
