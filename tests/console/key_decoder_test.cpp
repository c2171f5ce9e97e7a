#include "platform/console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Keys = std::vector<uint8_t>;

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (const int b : list)
    s += static_cast<char>(b);
  return s;
}

struct Case {
  std::string input;
  Keys keys;
};

// Complete input: the same keys whether or not more bytes may follow.
TEST(KeyDecoder, TerminalSequencesGiveKeyCodes) {
  const Case cases[] = {
      // CSI cursor keys (xterm, tmux, screen, Linux console)
      {"\x1b[A", {0, 72}},
      {"\x1b[B", {0, 80}},
      {"\x1b[C", {0, 77}},
      {"\x1b[D", {0, 75}},
      {"\x1b[H", {0, 71}},
      {"\x1b[F", {0, 79}},
      // SS3 (application cursor mode, xterm F1-F4)
      {"\x1bOA", {0, 72}},
      {"\x1bOB", {0, 80}},
      {"\x1bOC", {0, 77}},
      {"\x1bOD", {0, 75}},
      {"\x1bOH", {0, 71}},
      {"\x1bOF", {0, 79}},
      {"\x1bOP", {0, 59}},
      {"\x1bOQ", {0, 60}},
      {"\x1bOR", {0, 61}},
      {"\x1bOS", {0, 62}},
      // ESC [ n ~
      {"\x1b[1~", {0, 71}},
      {"\x1b[2~", {0, 82}},
      {"\x1b[3~", {0, 83}},
      {"\x1b[4~", {0, 79}},
      {"\x1b[5~", {0, 73}},
      {"\x1b[6~", {0, 81}},
      {"\x1b[7~", {0, 71}},
      {"\x1b[8~", {0, 79}},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
      {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {0, 64, 0, 65, 0, 66, 0, 67, 0, 68}},
      {"\x1b[23~", {0, 133}},
      {"\x1b[24~", {0, 134}},
      // Linux console F1-F5
      {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
      // Modifiers without a PC code give the plain key (xterm; rxvt's Shift/Ctrl forms)
      {"\x1b[1;5A", {0, 72}},
      {"\x1b[1;2D", {0, 75}},
      {"\x1b[5;2~", {0, 73}},
      {"\x1b[a", {0, 72}},
      // Keypad in application mode gives its characters
      {"\x1bOM\x1bOp\x1bOy\x1bOk", {13, '0', '9', '+'}},
      // Other complete CSI and SS3 sequences are dropped, the following key kept
      {"\x1b[99~x", {'x'}},
      {"\x1b[200~x", {'x'}},
      {"\x1b[?1;2cx", {'x'}},
      {"\x1b[<0;12;3Mx", {'x'}},
      {"\x1b[2 qx", {'x'}},
      {"\x1b[5Ax", {'x'}},
      {"\x1b[1234567~x", {'x'}},
      {"\x1bOzx", {'x'}},
      {"\x1bO5Ex", {'x'}},
      // ESC before a key without an Alt code is Esc, then the key
      {"\x1b\x1bx", {27, 27, 'x'}},
      {"\x1b\x1b[A", {27, 0, 72}},
      {"\x1b\r", {27, 13}},
      {"\x1b\xc3\xa4", {27, 132}},
      {"\x1b[1\x01", {27, '[', '1', 1}},  // a control byte breaks the sequence
      // Single bytes
      {"\r\n\t", {13, 10, 9}},
      {"\x7f\b", {8, 8}},
      {"\x01\x1a\x1c\x1f", {1, 26, 28, 31}},
      {bytes({'a', 0, 'b'}), {'a', 'b'}},
      {" ~aZ", {' ', '~', 'a', 'Z'}},
      {"a\x1b[Bb", {'a', 0, 80, 'b'}},
      // UTF-8: upper-half code page characters only
      {"äöüßÄÖÜé", {132, 148, 129, 225, 142, 153, 154, 130}},
      {"a§b€c☺d", {'a', 'b', 'c', 'd'}},
      {"\xe2\x95\x94", {201}},
      // Malformed UTF-8 bytes are dropped
      {"\xff"
       "a\x80"
       "b",
       {'a', 'b'}},
      {"\xc3(", {'('}},
      {"\xc0\xaf"
       "a",
       {'a'}},
      {"\xed\xa0\x80"
       "a",
       {'a'}},
      {"\xf4\x90\x80\x80"
       "a",
       {'a'}},
  };
  for (const Case& c : cases) {
    for (const bool idle : {false, true}) {
      const DecodedKeys decoded = decode_keys(c.input, idle);
      EXPECT_EQ(decoded.keys, c.keys) << testing::PrintToString(c.input) << " idle " << idle;
      EXPECT_EQ(decoded.consumed, c.input.size()) << testing::PrintToString(c.input);
      EXPECT_FALSE(decoded.interrupt) << testing::PrintToString(c.input);
    }
  }
}

// Alt held with each of `chars`: ESC before it, or the byte's top bit set (the meta bit).
std::string esc_prefixed(std::string_view chars) {
  std::string s;
  for (const char c : chars)
    s += std::string("\x1b") + c;
  return s;
}

std::string meta(std::string_view chars) {
  std::string s;
  for (const char c : chars)
    s += static_cast<char>(c | 0x80);
  return s;
}

// Extended keys for scan codes from..to.
Keys extended(int from, int to) {
  Keys keys;
  for (int scan = from; scan <= to; ++scan) {
    keys.push_back(0);
    keys.push_back(static_cast<uint8_t>(scan));
  }
  return keys;
}

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Keys with Alt, Ctrl or Shift held give the PC's own codes, whichever form the terminal
// uses: xterm/VTE/tmux CSI 1;m X and CSI n;m ~, old xterm SS3 m X, rxvt, the Linux console.
TEST(KeyDecoder, ModifiedKeysGiveThePcCodes) {
  const Case cases[] = {
      // Alt+letters and Alt+digits: ESC before the key, upper or lower case alike
      {esc_prefixed("qwertyuiop"), extended(16, 25)},
      {esc_prefixed("ASDFGHJKL"), extended(30, 38)},
      {esc_prefixed("zXcVbNm"), extended(44, 50)},
      {esc_prefixed("1234567890-="), extended(120, 131)},
      // ... or the key byte with its top bit set, where that byte cannot be UTF-8
      {meta("1234567890-="), extended(120, 131)},
      {meta("Auvwxyz"), {0, 30, 0, 22, 0, 47, 0, 17, 0, 45, 0, 21, 0, 44}},
      {"\xc3\xb1\xb1", {164, 0, 120}},  // ñ, then Alt+1
      {"\xe2\xb1"
       "a",
       {'a'}},                   // a broken character's bytes are no Alt keys
      {"\x1b!\xa1", {27, '!'}},  // Alt+! has no code
      // Shift+F1-F12
      {"\x1b[1;2P\x1b[1;2Q\x1b[1;2R\x1b[1;2S", extended(84, 87)},
      {"\x1b[15;2~\x1b[17;2~\x1b[18;2~\x1b[19;2~\x1b[20;2~\x1b[21;2~", extended(88, 93)},
      {"\x1b[23;2~\x1b[24;2~", extended(135, 136)},
      {"\x1bO2P\x1bO1;2S", {0, 84, 0, 87}},
      {"\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~", extended(86, 93)},
      {"\x1b[23$\x1b[24$", extended(135, 136)},  // rxvt
      // Ctrl+F1-F12
      {"\x1b[1;5P\x1b[1;5Q\x1b[1;5R\x1b[1;5S\x1b[15;5~", extended(94, 98)},
      {"\x1b[17;5~\x1b[18;5~\x1b[19;5~\x1b[20;5~\x1b[21;5~", extended(99, 103)},
      {"\x1b[23;5~\x1b[24;5~", extended(137, 138)},
      {"\x1bO5R", {0, 96}},
      {"\x1b[11^\x1b[12^\x1b[13^\x1b[14^\x1b[15^\x1b[17^\x1b[21^\x1b[23^\x1b[24^",
       extended(94, 99) + extended(103, 103) + extended(137, 138)},
      {"\x1b[25^\x1b[34^\x1b[23@\x1b[24@", {0, 96, 0, 103, 0, 137, 0, 138}},  // with Shift too
      {"\x1b[1;6P", {0, 94}},
      // Alt+F1-F12, Alt winning over Ctrl and Shift as on the PC
      {"\x1b[1;3P\x1b[1;3Q\x1b[1;3R\x1b[1;3S\x1b[15;3~", extended(104, 108)},
      {"\x1b[17;3~\x1b[18;3~\x1b[19;3~\x1b[20;3~\x1b[21;3~", extended(109, 113)},
      {"\x1b[23;3~\x1b[24;3~", extended(139, 140)},
      {"\x1b[1;4P\x1b[1;7P\x1b[1;8P\x1b[1;9P", {0, 104, 0, 104, 0, 104, 0, 104}},
      {"\x1b\x1b[11~\x1b\x1bOP\x1b\x1b[[A\x1b\x1b[21~", {0, 104, 0, 104, 0, 104, 0, 113}},
      {"\x1b\x1b[24~\x1b\x1b[23$\x1b\x1b[11^", {0, 140, 0, 139, 0, 104}},
      // Ctrl+Left, Right, End, PgDn, Home, PgUp
      {"\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~",
       extended(115, 119) + extended(132, 132)},
      {"\x1bOd\x1bOc\x1b[8^\x1b[6^\x1b[7^\x1b[5^", extended(115, 119) + extended(132, 132)},
      {"\x1b[4^\x1b[1^\x1bO5D\x1b[1;6C\x1b[1;7C\x1b[6@",
       {0, 117, 0, 119, 0, 115, 0, 116, 0, 116, 0, 118}},
      // Combinations the PC has no code for give the plain key (after Esc for an Alt prefix)
      {"\x1bOa\x1b[1;2H\x1b[7$\x1b[1;3D\x1b[3;5~\x1b[2^",
       {0, 72, 0, 71, 0, 71, 0, 75, 0, 83, 0, 82}},
      {"\x1b\x1b[1;5D\x1b\x1b[5~", {27, 0, 115, 27, 0, 73}},
      // Shift+Tab
      {"\x1b[Z", {0, 15}},
      {"\x1b[Zx\x1b[1;2Z", {0, 15, 'x', 0, 15}},
      // Alt+Esc is two Esc keys; Esc before other keys stays Esc
      {"\x1b\x1b\x1bq", {27, 27, 0, 16}},
      {"\x1b\x1bOs", {27, '3'}},  // keypad 3 in application mode
  };
  for (const Case& c : cases) {
    for (const bool idle : {false, true}) {
      const DecodedKeys decoded = decode_keys(c.input, idle);
      EXPECT_EQ(decoded.keys, c.keys) << testing::PrintToString(c.input) << " idle " << idle;
      EXPECT_EQ(decoded.consumed, c.input.size()) << testing::PrintToString(c.input);
    }
  }
}

// A key split across two reads: the first waits for the rest unless the terminal went idle
// in between.
TEST(KeyDecoder, ModifiedKeysSplitAcrossReads) {
  const struct {
    std::string first;
    bool idle_between;
    std::string second;
    Keys keys;
  } cases[] = {
      {"\x1b", false, "b", {0, 48}},           {"\x1b", true, "b", {27, 'b'}},
      {"\x1b", false, "\x1b[12~", {0, 105}},   {"\x1b\x1b", false, "[12~", {0, 105}},
      {"\x1b\x1b", false, "x", {27, 27, 'x'}}, {"\x1b\x1b", true, "", {27, 27}},
      {"\x1bO", false, "d", {0, 115}},         {"\x1bO", true, "d", {0, 24, 'd'}},
      {"\x1b[1;5", false, "D", {0, 115}},      {"\x1b[23", false, "$", {0, 135}},
      {"\xc3", false, "\xb1", {164}},
  };
  for (const auto& c : cases) {
    const DecodedKeys first = decode_keys(c.first, c.idle_between);
    const std::string pending = c.first.substr(first.consumed) + c.second;
    const DecodedKeys second = decode_keys(pending, true);
    EXPECT_EQ(first.keys + second.keys, c.keys) << testing::PrintToString(c.first + c.second);
    EXPECT_EQ(second.consumed, pending.size()) << testing::PrintToString(c.first + c.second);
  }
}

TEST(KeyDecoder, UnfinishedInputWaitsUnlessIdle) {
  const struct {
    std::string input;
    Keys waiting_keys;
    std::size_t waiting_consumed;
    Keys idle_keys;
  } cases[] = {
      {"\x1b", {}, 0, {27}},
      {"a\x1b", {'a'}, 1, {'a', 27}},
      {"\x1b[", {}, 0, {27, '['}},
      {"\x1b[1;", {}, 0, {27, '[', '1', ';'}},
      {"x\x1b[15", {'x'}, 1, {'x', 27, '[', '1', '5'}},
      {"\x1b[[", {}, 0, {27, '[', '['}},
      {"\x1bO", {}, 0, {0, 24}},  // Alt+O, once nothing follows
      {"x\xc3", {'x'}, 1, {'x'}},
      {"\xe2\x95", {}, 0, {}},
      {"\xe2\xb1", {}, 0, {}},  // once idle, the cut-off character's 0xB1 is no Alt+1
  };
  for (const auto& c : cases) {
    const DecodedKeys waiting = decode_keys(c.input, false);
    EXPECT_EQ(waiting.keys, c.waiting_keys) << testing::PrintToString(c.input);
    EXPECT_EQ(waiting.consumed, c.waiting_consumed) << testing::PrintToString(c.input);
    const DecodedKeys idle = decode_keys(c.input, true);
    EXPECT_EQ(idle.keys, c.idle_keys) << testing::PrintToString(c.input);
    EXPECT_EQ(idle.consumed, c.input.size()) << testing::PrintToString(c.input);
  }

  // A runaway CSI is not held back.
  const std::string runaway = "\x1b[" + std::string(40, '1');
  const DecodedKeys decoded = decode_keys(runaway, false);
  EXPECT_EQ(decoded.consumed, runaway.size());
  Keys expected = {27, '['};
  expected.insert(expected.end(), 40, '1');
  EXPECT_EQ(decoded.keys, expected);
}

TEST(KeyDecoder, InputArrivingByteByByteGivesTheSameKeys) {
  const std::string input = "a\x1b[1;5A\x1b[[C\x1bOP\x1b[24~ä\x1b[?1cß\xe2\x95\x94z";
  const Keys expected = {'a', 0, 72, 0, 61, 0, 59, 0, 134, 132, 225, 201, 'z'};
  ASSERT_EQ(decode_keys(input, false).keys, expected);
  std::string pending;
  Keys keys;
  for (const char c : input) {
    pending += c;
    const DecodedKeys decoded = decode_keys(pending, false);
    keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
    pending.erase(0, decoded.consumed);
  }
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(pending.empty());
}

TEST(KeyDecoder, CtrlCInterruptsAndConsumesEverything) {
  const struct {
    std::string input;
    Keys keys;
  } cases[] = {
      {"ab\x03"
       "cd",
       {'a', 'b'}},
      {"\x03\x1b[A", {}},
      {"\x1b[1\x03", {27, '[', '1'}},  // not swallowed by a sequence
      {"\x1b\x03", {27}},
      {"\xc3\x03", {}},
  };
  for (const auto& c : cases) {
    for (const bool idle : {false, true}) {
      const DecodedKeys decoded = decode_keys(c.input, idle);
      EXPECT_TRUE(decoded.interrupt) << testing::PrintToString(c.input);
      EXPECT_EQ(decoded.keys, c.keys) << testing::PrintToString(c.input);
      EXPECT_EQ(decoded.consumed, c.input.size()) << testing::PrintToString(c.input);
    }
  }
}

TEST(KeyDecoder, RandomInputIsDecodedSafely) {
  // The PC's extended keys: Shift+Tab, Alt+letters, F1-F10, cursor keys, modified F keys,
  // Ctrl+cursor keys, Alt+digits, F11, F12 and their modified forms.
  std::set<uint8_t> scan_codes = {15, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
  const std::pair<int, int> ranges[] = {{16, 25}, {30, 38},  {44, 50},
                                        {59, 68}, {84, 113}, {115, 140}};
  for (const auto& [from, to] : ranges) {
    for (int scan = from; scan <= to; ++scan)
      scan_codes.insert(static_cast<uint8_t>(scan));
  }
  // Bytes that steer the decoder into its sequences, mixed with arbitrary ones.
  const std::string steering = "\x1b\x1b\x1b[[[O;;~^@1259AHPz\x03\xc3\xe2\x95\xf0\x80\xbf";
  std::mt19937 random(437);
  for (int round = 0; round < 5000; ++round) {
    std::string input;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      input += random() % 3 == 0 ? static_cast<char>(random() % 256)
                                 : steering[random() % steering.size()];
    }
    const DecodedKeys waiting = decode_keys(input, false);
    const DecodedKeys idle = decode_keys(input, true);
    ASSERT_LE(waiting.consumed, input.size()) << testing::PrintToString(input);
    ASSERT_EQ(idle.consumed, input.size()) << testing::PrintToString(input);
    for (std::size_t k = 0; k < idle.keys.size(); ++k) {
      if (idle.keys[k] != 0) continue;
      ASSERT_LT(k + 1, idle.keys.size()) << testing::PrintToString(input);
      ASSERT_TRUE(scan_codes.count(idle.keys[++k])) << testing::PrintToString(input);
    }
    // What was held back, once the terminal is idle, gives the rest of the keys.
    if (waiting.interrupt) continue;
    Keys keys = waiting.keys;
    const DecodedKeys rest = decode_keys(std::string_view(input).substr(waiting.consumed), true);
    keys.insert(keys.end(), rest.keys.begin(), rest.keys.end());
    ASSERT_EQ(keys, idle.keys) << testing::PrintToString(input);
    ASSERT_EQ(rest.interrupt, idle.interrupt) << testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace platform
