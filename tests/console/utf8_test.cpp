/*
 * Checks decode_utf8 row by row against a table of byte strings, then append_utf8 by decoding what
 * it wrote. The table separates bytes that can never become a character from a valid start that
 * merely ends too soon.
 */
#include "platform/console/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platform {
namespace {

TEST(Utf8, DecodesTheCharacterAtTheFront) {
  using enum Utf8Status;
  const struct {
    // A std::string rather than a literal pointer, so that the NUL row holds one byte; from a
    // plain "\0" it would be empty and count as incomplete.
    std::string text;
    Utf8Status status;
    // For invalid input, the lead plus the continuation bytes that still fitted: E2 82 ( gives 2,
    // leaving the bracket to be decoded next, while E0 9F BF gives 1 because 9F cannot follow E0.
    std::size_t length;
    char32_t code;
  } cases[] = {
      // Well-formed: ASCII, each length, the ends of the ranges
      {"a€", complete, 1, U'a'},
      {std::string(1, '\0'), complete, 1, 0},
      {"\xc2\x80", complete, 2, 0x80},
      {"ä", complete, 2, U'ä'},
      {"\xe0\xa0\x80", complete, 3, 0x800},
      {"€x", complete, 3, U'€'},
      {"\xed\x9f\xbf", complete, 3, 0xD7FF},
      {"\xee\x80\x80", complete, 3, 0xE000},
      {"\xf0\x90\x80\x80", complete, 4, 0x10000},
      {"\xf4\x8f\xbf\xbf", complete, 4, 0x10FFFF},
      // Overlong forms
      {"\xc0\xaf", invalid, 1, 0},
      {"\xc1\xbf", invalid, 1, 0},
      {"\xe0\x9f\xbf", invalid, 1, 0},
      {"\xf0\x8f\xbf\xbf", invalid, 1, 0},
      // Surrogates
      {"\xed\xa0\x80", invalid, 1, 0},
      {"\xed\xbf\xbf", invalid, 1, 0},
      // Beyond U+10FFFF
      {"\xf4\x90\x80\x80", invalid, 1, 0},
      {"\xf5\x80\x80\x80", invalid, 1, 0},
      {"\xff", invalid, 1, 0},
      // Broken: a stray continuation byte, a lead without its continuation bytes
      {"\x80", invalid, 1, 0},
      {"\xc3(", invalid, 1, 0},
      {"\xe2\x82(", invalid, 2, 0},
      {"\xf0\x9f\x99(", invalid, 3, 0},
      // Truncated: more bytes may complete them
      {"", incomplete, 0, 0},
      {"\xc3", incomplete, 1, 0},
      {"\xe2\x82", incomplete, 2, 0},
      {"\xf0\x9f\x99", incomplete, 3, 0},
      {"\xf4\x8f", incomplete, 2, 0},
  };
  for (const auto& c : cases) {
    const Utf8Char ch = decode_utf8(c.text);
    EXPECT_EQ(ch.status, c.status) << testing::PrintToString(c.text);
    EXPECT_EQ(ch.length, c.length) << testing::PrintToString(c.text);
    if (c.status == complete) {
      EXPECT_EQ(ch.code, c.code) << testing::PrintToString(c.text);
    }
  }
}

TEST(Utf8, EncodesWhatItDecodes) {
  // Values on both sides of each change in length: 7F takes one byte and 80 two, 7FF two and 800
  // three, 10000 four.
  for (const char32_t code : {U'\0', U'\x7f', U'\x80', U'ß', U'\x7ff', U'\x800', U'€', U'\xfffd',
                              U'\x10000', U'\x1f642', U'\x10ffff'}) {
    std::string text;
    append_utf8(text, code);
    const Utf8Char ch = decode_utf8(text);
    // The cast prints a number; C++20 deletes stream output of char32_t.
    EXPECT_EQ(ch.status, Utf8Status::complete) << std::hex << static_cast<uint32_t>(code);
    EXPECT_EQ(ch.length, text.size()) << std::hex << static_cast<uint32_t>(code);
    EXPECT_EQ(ch.code, code) << std::hex << static_cast<uint32_t>(code);
  }
}

TEST(Utf8, CodesWithoutAnEncodingBecomeTheReplacementCharacter) {
  // Both ends of the surrogate range and the first value past U+10FFFF, written as numbers because
  // a character literal cannot name a surrogate.
  for (const char32_t code : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    std::string text;
    append_utf8(text, code);
    EXPECT_EQ(text, "\uFFFD") << std::hex << static_cast<uint32_t>(code);
  }
}

}  // namespace
}  // namespace platform
