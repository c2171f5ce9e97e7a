/*
 * Checks decode_keys, which turns terminal bytes into a list of key codes, a count of the bytes it
 * consumed and an interrupt flag. Fixed tables cover complete sequences, unfinished ones and
 * Ctrl-C; a byte-by-byte feed and random strings then check that the keys do not depend on how the
 * input was cut up. In the expected lists a key without a character is a 0 followed by a scan
 * code. The idle argument settles what becomes of an unfinished tail: false leaves it unconsumed
 * for the next call, true gives it out or drops it at once.
 */
#include "platform/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

using Keys = std::vector<uint8_t>;

// Takes numbers so that a 0 can stand in the middle: {'a', 0, 'b'} gives three bytes, where a
// std::string made from a plain literal would end at the zero.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (const int b : list)
    s += static_cast<char>(b);
  return s;
}

// The keys are one flat list, so cursor up counts as two entries, 0 and 72, and Esc before a
// letter as two keys of one entry each.
struct Case {
  std::string input;
  Keys keys;
};

// Complete input: the same keys whether or not more bytes may follow.
TEST(KeyDecoder, TerminalSequencesGiveKeyCodes) {
  // Some literals are split, such as "\xff" before "a\x80", because a hex escape takes in every
  // hex digit that follows it and would swallow the letter a.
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
      // Modifiers give the plain key (xterm; rxvt's Shift/Ctrl forms)
      {"\x1b[1;5A", {0, 72}},
      {"\x1b[1;2D", {0, 75}},
      {"\x1b[5;2~", {0, 73}},
      {"\x1b[1;2P", {0, 59}},
      {"\x1b[15;5~", {0, 63}},
      {"\x1b[a", {0, 72}},
      {"\x1bOd", {0, 75}},
      {"\x1b[6^", {0, 81}},
      // Keypad in application mode gives its characters
      {"\x1bOM\x1bOp\x1bOy\x1bOk", {13, '0', '9', '+'}},
      // Other complete CSI and SS3 sequences are dropped, the following key kept
      {"\x1b[Zx", {'x'}},
      {"\x1b[99~x", {'x'}},
      {"\x1b[200~x", {'x'}},
      {"\x1b[?1;2cx", {'x'}},
      {"\x1b[<0;12;3Mx", {'x'}},
      {"\x1b[2 qx", {'x'}},
      {"\x1b[5Ax", {'x'}},
      {"\x1b[1234567~x", {'x'}},
      {"\x1bOzx", {'x'}},
      {"\x1bO5Ex", {'x'}},
      // ESC not starting a sequence is Esc, then the byte as a key
      {"\x1bx", {27, 'x'}},
      {"\x1b\x1bx", {27, 27, 'x'}},
      {"\x1b\x1b[A", {27, 0, 72}},
      {"\x1b\r", {27, 13}},
      {"\x1b\xc3\xa4", {27, 132}},
      {"\x1b[1\x01", {27, '[', '1', 1}},  // a control byte breaks the sequence
      {"\x1bO\x7f", {27, 'O', 8}},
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
      // Dropped bytes count as consumed too: "\x1b[Zx" gives the single key x but must report 4
      // bytes, or the caller would see the dropped sequence again.
      EXPECT_EQ(decoded.consumed, c.input.size()) << testing::PrintToString(c.input);
      EXPECT_FALSE(decoded.interrupt) << testing::PrintToString(c.input);
    }
  }
}

// An unfinished escape sequence falls apart into its bytes as keys once idle, while an unfinished
// UTF-8 character vanishes: "x\xc3" gives x alone either way, but only the idle call consumes the
// second byte.
TEST(KeyDecoder, UnfinishedInputWaitsUnlessIdle) {
  const struct {
    std::string input;
    Keys waiting_keys;
    // How far the decoder got before the open sequence; the caller keeps the rest. For "x\x1b[15"
    // that is 1, the x.
    std::size_t waiting_consumed;
    Keys idle_keys;
  } cases[] = {
      {"\x1b", {}, 0, {27}},
      {"a\x1b", {'a'}, 1, {'a', 27}},
      {"\x1b[", {}, 0, {27, '['}},
      {"\x1b[1;", {}, 0, {27, '[', '1', ';'}},
      {"x\x1b[15", {'x'}, 1, {'x', 27, '[', '1', '5'}},
      {"\x1b[[", {}, 0, {27, '[', '['}},
      {"\x1bO", {}, 0, {27, 'O'}},
      {"x\xc3", {'x'}, 1, {'x'}},
      {"\xe2\x95", {}, 0, {}},
  };
  for (const auto& c : cases) {
    const DecodedKeys waiting = decode_keys(c.input, false);
    EXPECT_EQ(waiting.keys, c.waiting_keys) << testing::PrintToString(c.input);
    EXPECT_EQ(waiting.consumed, c.waiting_consumed) << testing::PrintToString(c.input);
    const DecodedKeys idle = decode_keys(c.input, true);
    EXPECT_EQ(idle.keys, c.idle_keys) << testing::PrintToString(c.input);
    // Idle leaves nothing behind, even where the bytes give no key, as with "\xe2\x95".
    EXPECT_EQ(idle.consumed, c.input.size()) << testing::PrintToString(c.input);
  }

  // A runaway CSI is not held back.
  const std::string runaway = "\x1b[" + std::string(40, '1');
  // Not idle, and still all 42 bytes are consumed: past some length the decoder stops waiting for
  // a final byte, so a caller's buffer cannot grow without end.
  const DecodedKeys decoded = decode_keys(runaway, false);
  EXPECT_EQ(decoded.consumed, runaway.size());
  Keys expected = {27, '['};
  expected.insert(expected.end(), 40, '1');
  EXPECT_EQ(decoded.keys, expected);
}

// Plays the caller's part in a read loop, with the worst possible cuts: every sequence and every
// UTF-8 character is split at each byte.
TEST(KeyDecoder, InputArrivingByteByByteGivesTheSameKeys) {
  const std::string input = "a\x1b[1;5A\x1b[[C\x1bOP\x1b[24~ä\x1b[?1cß\xe2\x95\x94z";
  const Keys expected = {'a', 0, 72, 0, 61, 0, 59, 0, 134, 132, 225, 201, 'z'};
  // Decoded in one piece first, so that a failure further down points at the splitting and not at
  // the expected list.
  ASSERT_EQ(decode_keys(input, false).keys, expected);
  std::string pending;
  Keys keys;
  for (const char c : input) {
    pending += c;
    const DecodedKeys decoded = decode_keys(pending, false);
    keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
    // Only the consumed front goes. During "\x1b[1;5A" the first five bytes stay pending with 0
    // consumed, then the A completes the sequence, gives 0, 72 and empties the string.
    pending.erase(0, decoded.consumed);
  }
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(pending.empty());
}

// Keys before the Ctrl-C are kept and what follows it is thrown away, yet consumed covers the
// whole input: "ab\x03cd" gives a and b and reports 5 bytes. An escape sequence still open at that
// point is given out as its bytes, an open UTF-8 character is dropped.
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
  // The scan codes that may follow a 0. A key added to the decoder with a new code belongs here as
  // well, or a random round that hits it fails.
  const std::set<uint8_t> scan_codes = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68,  71,
                                        72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134};
  // Bytes that steer the decoder into its sequences, mixed with arbitrary ones.
  const std::string steering = "\x1b\x1b\x1b[[[O;;~^@1259AHPz\x03\xc3\xe2\x95\xf0\x80\xbf";
  // A fixed seed gives the same 5000 inputs in each run, so a failing round can be repeated.
  std::mt19937 random(437);
  for (int round = 0; round < 5000; ++round) {
    std::string input;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      // About one byte in three is arbitrary, the others come from the steering string, where
      // repeated characters are drawn more often.
      input += random() % 3 == 0 ? static_cast<char>(random() % 256)
                                 : steering[random() % steering.size()];
    }
    const DecodedKeys waiting = decode_keys(input, false);
    const DecodedKeys idle = decode_keys(input, true);
    ASSERT_LE(waiting.consumed, input.size()) << testing::PrintToString(input);
    ASSERT_EQ(idle.consumed, input.size()) << testing::PrintToString(input);
    for (std::size_t k = 0; k < idle.keys.size(); ++k) {
      // A 0 can only open a pair here, since a 0 byte in the input gives no key. The increment
      // below steps over the scan code, so that it is not taken for a key of its own.
      if (idle.keys[k] != 0) continue;
      ASSERT_LT(k + 1, idle.keys.size()) << testing::PrintToString(input);
      ASSERT_TRUE(scan_codes.count(idle.keys[++k])) << testing::PrintToString(input);
    }
    // What was held back, once the terminal is idle, gives the rest of the keys.
    if (waiting.interrupt) continue;
    Keys keys = waiting.keys;
    // Decodes just the held-back tail as idle. Joined to the waiting keys it must equal the idle
    // result for the whole input, which fails if a byte is lost or decoded twice at the cut.
    const DecodedKeys rest = decode_keys(std::string_view(input).substr(waiting.consumed), true);
    keys.insert(keys.end(), rest.keys.begin(), rest.keys.end());
    ASSERT_EQ(keys, idle.keys) << testing::PrintToString(input);
    ASSERT_EQ(rest.interrupt, idle.interrupt) << testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace platform
