/*
 * Checks how the notice about a terminal that is too small is wrapped: between words at the width
 * found, and inside a word only when it is wider than a line.
 */
#include "platform/terminal/size_notice.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SizeNotice, BreaksBetweenWordsToTheTerminalsWidth) {
  // At 12 columns "klein: nötig" just fits: 12 characters but 13 bytes, so counting bytes would
  // break it.
  struct Case {
    int columns;
    int rows;
    const char* notice;
  } cases[] = {
      {79, 25,
       "Das Terminal ist zu klein: nötig sind 80×25 Zeichen, es hat 79×25.\n"
       "Fenster vergrößern oder mit Strg+C beenden."},
      {30, 10,
       "Das Terminal ist zu klein:\nnötig sind 80×25 Zeichen, es\nhat 30×10.\n"
       "Fenster vergrößern oder mit\nStrg+C beenden."},
      {12, 5,
       "Das Terminal\nist zu\nklein: nötig\nsind 80×25\nZeichen, es\nhat 12×5.\n"
       "Fenster\nvergrößern\noder mit\nStrg+C\nbeenden."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(size_notice(80, 25, c.columns, c.rows), c.notice);
}

// A word longer than the line goes on over the next; umlauts count as one character.
TEST(SizeNotice, BreaksAWordTooLongForALineInsideIt) {
  EXPECT_EQ(wrapped_to("vergrößern", 4), "verg\nröße\nrn");
  // The blank gives way to the line break and gets no line of its own.
  EXPECT_EQ(wrapped_to("ab cd", 1), "a\nb\nc\nd");
}

}  // namespace
}  // namespace platform
