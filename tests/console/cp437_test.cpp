#include "platform/console/cp437.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Cp437, TableHoldsThePcGlyphs) {
  const struct {
    uint8_t code;
    char32_t glyph;
  } cases[] = {
      {0x00, U'\u0020'},                     // code 0 shows as a blank
      {0x01, U'\u263A'},                     // ☺
      {0x1F, U'\u25BC'},                     // ▼
      {0x41, U'A'},      {0x7F, U'\u2302'},  // ⌂
      {0x81, U'\u00FC'},                     // ü
      {0xB1, U'\u2592'},                     // ▒
      {0xC9, U'\u2554'},                     // ╔
      {0xCD, U'\u2550'},                     // ═
      {0xDB, U'\u2588'},                     // █
      {0xE1, U'\u00DF'},                     // ß
      {0xFF, U'\u00A0'},                     // no-break space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_to_unicode(c.code), c.glyph) << "code " << int{c.code};
  }
}

TEST(Cp437, EveryCodeButZeroMapsBackToItself) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(code))), code);
  }
  EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
  EXPECT_EQ(unicode_to_cp437(U'\u03B2'), 0xE1);  // β shares the glyph of ß
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), -1);    // € is not in the code page
}

TEST(Cp437, Utf8TextConvertsToCodes) {
  EXPECT_EQ(utf8_to_cp437("╔═╗║╚╝▒█"), "\xC9\xCD\xBB\xBA\xC8\xBC\xB1\xDB");
  // Unknown character, stray byte, and a cut-off character (one '?' per byte).
  EXPECT_EQ(utf8_to_cp437("a€b\xFF"
                          "c\xE2\x95"
                          "d"),
            "a?b?c??d");
  // ASCII is passed through, control bytes and NUL included.
  const std::string ascii("%d\n\a\0x", 6);
  EXPECT_EQ(utf8_to_cp437(ascii), ascii);
}

TEST(Cp437, Utf8RoundTripOfAllCodes) {
  std::string all;
  for (int code = 0; code < 256; ++code)
    all += static_cast<char>(code);
  std::string expected = all;
  expected[0] = ' ';  // code 0 reads as a blank
  EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(all)), expected);
}

}  // namespace
}  // namespace platform
