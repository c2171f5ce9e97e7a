/*
 * Checks visible_text against a table: control characters come out as backslash escapes, each
 * broken piece of UTF-8 as one U+FFFD, and other text unchanged.
 */
#include "platform/console/visible_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(VisibleText, ShowsControlCharactersAsEscapesAndKeepsUtf8) {
  const struct {
    const char* what;
    // Some literals are split before a b, since a hex escape would take that letter in as another
    // digit.
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain", "addierer.v", "addierer.v"},
      {"a terminal's title", "$_FOO\x1b]0;pwn\a", R"($_FOO\x1b]0;pwn\x07)"},
      {"a clear screen", "p10\x1b[2J", R"(p10\x1b[2J)"},
      {"line ends and a tab", "a\nb\r\tc", R"(a\nb\r\tc)"},
      {"NUL", std::string("15=0\0x", 6), R"(15=0\x00x)"},
      {"DEL", "a\x7f", R"(a\x7f)"},
      {"C1 codes", "\xc2\x80\xc2\x9b[1m\xc2\x9f", R"(\u0080\u009b[1m\u009f)"},
      {"umlauts and more", "Jörg Größe € 𝄞", "Jörg Größe € 𝄞"},
      {"U+00A0, past C1",
       "a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       "a\xef\xbf\xbd"
       "b"},
      {"a Latin-1 umlaut", "J\xf6rg", "J\xef\xbf\xbdrg"},
      {"an overlong form", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"a surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"cut off at the end", "ab\xe2\x82", "ab\xef\xbf\xbd"},
      {"cut off before more", "\xe2\x82x", "\xef\xbf\xbdx"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(visible_text(c.text), c.shown);
    // A second pass must change nothing: the escapes are plain ASCII and a backslash is not
    // escaped itself, so \x1b stays as it is, and U+FFFD is well-formed.
    EXPECT_EQ(visible_text(visible_text(c.text)), c.shown) << "shown again";
  }
}

}  // namespace
}  // namespace platform
