#include "platform/key_decoder.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace platform {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kCtrlC = 3;

// Scan codes of the extended keys.
constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr uint8_t kPgUp = 73, kPgDn = 81, kHome = 71, kEnd = 79, kIns = 82, kDel = 83;
constexpr uint8_t kF1 = 59, kF11 = 133, kF12 = 134;

// A CSI longer than this without its final byte is not a key: real key sequences are short,
// and a cap keeps a stray ESC [ from holding back the input indefinitely.
constexpr std::size_t kMaxCsiLength = 32;

enum class Parse { kDone, kIncomplete, kInvalid };

struct Sequence {
  Parse parse = Parse::kInvalid;
  std::size_t length = 0;  // bytes of the sequence, for kDone
  uint8_t scan = 0;        // extended key; 0 with `ch` 0 drops the sequence
  uint8_t ch = 0;          // ordinary key (keypad in application mode)
};

Sequence done(std::size_t length, uint8_t scan) {
  return {Parse::kDone, length, scan, 0};
}

// The final letter shared by CSI and SS3: A-D arrows, H/F Home/End, P-S F1-F4; rxvt sends
// the arrows in lower case with Shift or Ctrl held.
uint8_t letter_key(uint8_t final) {
  switch (final) {
    case 'A':
    case 'a':
      return kUp;
    case 'B':
    case 'b':
      return kDown;
    case 'C':
    case 'c':
      return kRight;
    case 'D':
    case 'd':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<uint8_t>(kF1 + (final - 'P'));
    default:
      return 0;
  }
}

// ESC [ n ~ (rxvt: ^ and @ with Ctrl, Ctrl+Shift).
uint8_t tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return static_cast<uint8_t>(kF1 + (n - 11));      // F1-F5
  if (n >= 17 && n <= 21) return static_cast<uint8_t>(kF1 + 5 + (n - 17));  // F6-F10
  return 0;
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
  const std::size_t intermediates_begin = i;
  while (i < end && s[i] >= 0x20 && s[i] <= 0x2F)
    ++i;
  const bool has_intermediates = i > intermediates_begin;
  if (i == end) return {i < kMaxCsiLength ? Parse::kIncomplete : Parse::kInvalid};
  const auto final = static_cast<uint8_t>(s[i]);
  if (final < 0x40 || final > 0x7E) return {Parse::kInvalid};
  const std::size_t length = i + 1;

  // Keys carry plain decimal parameters; a private marker (< = > ?) or intermediate bytes mark
  // a report or mouse event, which is dropped. The modifier after ';' is ignored.
  int first = -1;  // -1: no first parameter
  for (const char c : params) {
    if (c == ';') break;
    if (c < '0' || c > '9') return done(length, 0);
    first = (first < 0 ? 0 : first) * 10 + (c - '0');
    if (first > 999) return done(length, 0);
  }
  if (has_intermediates) return done(length, 0);
  if (final == '~' || final == '^' || final == '@') return done(length, tilde_key(first));
  if (first <= 1) return done(length, letter_key(final));
  return done(length, 0);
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

// `s` starts with ESC O. Old xterms put a modifier digit between O and the final letter.
Sequence parse_ss3(std::string_view s) {
  std::size_t i = 2;
  while (i < s.size() && i < 6 && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';'))
    ++i;
  if (i >= s.size()) return {i >= 6 ? Parse::kInvalid : Parse::kIncomplete};
  const auto final = static_cast<uint8_t>(s[i]);
  if (final < 0x40 || final > 0x7E) return {Parse::kInvalid};
  const std::size_t length = i + 1;
  if (const uint8_t scan = letter_key(final)) return done(length, scan);
  if (length == 3) return {Parse::kDone, length, 0, keypad_char(final)};
  return done(length, 0);
}

// `s` starts with ESC and holds at least one more byte.
Sequence parse_escape(std::string_view s) {
  if (s[1] == '[') return s.size() == 2 ? Sequence{Parse::kIncomplete} : parse_csi(s);
  if (s[1] == 'O') return s.size() == 2 ? Sequence{Parse::kIncomplete} : parse_ss3(s);
  return {Parse::kInvalid};
}

// One UTF-8 character at the front of `s` (whose first byte is 0x80 or above): its length and
// code point, or kIncomplete for a well-formed start cut off by the end of `s`.
Parse parse_utf8(std::string_view s, std::size_t& length, char32_t& ch) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(0);
  uint8_t low = 0x80, high = 0xBF;  // range of the second byte, narrowed against overlong forms
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, ch = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, ch = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, ch = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return Parse::kInvalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return Parse::kIncomplete;
    const uint8_t b = byte(i);
    if (i == 1 ? (b < low || b > high) : (b & 0xC0u) != 0x80u) return Parse::kInvalid;
    ch = (ch << 6) | (b & 0x3Fu);
  }
  return Parse::kDone;
}

void add_extended(DecodedKeys& out, uint8_t scan) {
  out.keys.push_back(0);
  out.keys.push_back(scan);
}

// Bytes below 0x80 other than ESC and Ctrl+C.
void add_ascii(DecodedKeys& out, uint8_t byte) {
  if (byte == 0) return;  // Ctrl+Space has no PC key code
  out.keys.push_back(byte == 127 ? uint8_t{8} : byte);
}

}  // namespace

DecodedKeys decode_keys(std::string_view input, bool idle) {
  DecodedKeys out;
  std::size_t i = 0;
  while (i < input.size()) {
    const std::string_view rest = input.substr(i);
    const auto byte = static_cast<uint8_t>(rest[0]);
    if (byte == kCtrlC) {
      out.interrupt = true;
      i = input.size();
      break;
    }
    if (byte == kEsc) {
      if (rest.size() == 1) {
        if (!idle) break;  // the start of a sequence, or the Esc key: the next byte tells
        out.keys.push_back(kEsc);
        ++i;
        continue;
      }
      const Sequence seq = parse_escape(rest);
      if (seq.parse == Parse::kIncomplete && !idle) break;
      if (seq.parse != Parse::kDone) {
        // Esc pressed on its own, or followed by a key (Alt+key): the bytes after it are keys.
        out.keys.push_back(kEsc);
        ++i;
        continue;
      }
      if (seq.scan != 0) add_extended(out, seq.scan);
      if (seq.ch != 0) out.keys.push_back(seq.ch);
      i += seq.length;
      continue;
    }
    if (byte < 0x80) {
      add_ascii(out, byte);
      ++i;
      continue;
    }
    std::size_t length = 1;
    char32_t ch = 0;
    const Parse parse = parse_utf8(rest, length, ch);
    if (parse == Parse::kIncomplete) {
      if (!idle) break;
      i = input.size();  // the character will not be completed: drop what came of it
      break;
    }
    if (parse == Parse::kInvalid) {
      ++i;  // a stray byte; the next one may start a character
      continue;
    }
    // Only the upper half: a character whose only form is a picture below 128 (§ ¶ arrows)
    // would read as a control key.
    const int code = unicode_to_cp437(ch);
    if (code >= 128) out.keys.push_back(static_cast<uint8_t>(code));
    i += length;
  }
  out.consumed = i;
  return out;
}

}  // namespace platform
