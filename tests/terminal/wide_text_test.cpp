/*
 * Checks how text is stretched to two terminal columns per cell. The form, fullwidth or spaced,
 * comes from the terminal type unless one is asked for, and then decides which two characters a
 * glyph becomes.
 */
#include "platform/terminal/wide_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(WideText, FollowsTheTerminalTypeUnlessAsked) {
  struct Case {
    const char* term;
    // A value here wins over the terminal type; nullopt leaves the choice to the type.
    std::optional<WideText> asked;
    WideText form;
  } cases[] = {
      {"linux", std::nullopt, WideText::spaced},
      {"linux-16color", std::nullopt, WideText::spaced},
      {"con80x25", std::nullopt, WideText::spaced},
      {"xterm", std::nullopt, WideText::fullwidth},
      {"xterm-256color", std::nullopt, WideText::fullwidth},
      {"tmux-256color", std::nullopt, WideText::fullwidth},
      {"", std::nullopt, WideText::fullwidth},
      {"linux", WideText::fullwidth, WideText::fullwidth},
      {"xterm", WideText::spaced, WideText::spaced},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wide_text_for(c.term, c.asked), c.form) << c.term;
  EXPECT_EQ(parse_wide_text("spaced"), WideText::spaced);
  EXPECT_EQ(parse_wide_text("fullwidth"), WideText::fullwidth);
  // An unknown name gives nullopt, the same value that makes wide_text_for go by the terminal
  // type.
  EXPECT_EQ(parse_wide_text("wide"), std::nullopt);
}

// Letters as fullwidth forms or followed by a blank; lines and blocks doubled so they join.
TEST(WideText, FillsBothColumnsOfACell) {
  struct Case {
    char32_t glyph;
    WideText form;
    // A 0 in the second place goes with a fullwidth form, which takes both columns itself. ╔ is
    // followed by ═ because its line runs on to the right, ╗ by a blank because nothing does.
    std::array<char32_t, 2> columns;
  } cases[] = {
      {U'A', WideText::fullwidth, {U'Ａ', 0}},   {U'A', WideText::spaced, {U'A', U' '}},
      {U'0', WideText::fullwidth, {U'０', 0}},   {U'~', WideText::spaced, {U'~', U' '}},
      {U'█', WideText::fullwidth, {U'█', U'█'}}, {U'█', WideText::spaced, {U'█', U'█'}},
      {U'═', WideText::spaced, {U'═', U'═'}},    {U'╔', WideText::spaced, {U'╔', U'═'}},
      {U'╗', WideText::spaced, {U'╗', U' '}},    {U'↑', WideText::fullwidth, {U'↑', U' '}},
      {U' ', WideText::fullwidth, {U' ', U' '}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wide_cell(c.glyph, c.form), c.columns)
        << static_cast<unsigned>(c.glyph) << (c.form == WideText::spaced ? " spaced" : "");
}

}  // namespace
}  // namespace platform
