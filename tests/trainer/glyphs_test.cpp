/*
 * Checks the large glyphs, 3 cells wide and 6 high, that zahlen and vzeichen draw on the 40-column
 * screen. Both suites share one fixture, which sets up the exercise screen before each test. Many
 * tests first mark an area with x, so that cells a drawing call leaves alone can be told from
 * cells it blanks.
 */
#include <gtest/gtest.h>

#include "tests/trainer/trainer_fixture.hpp"

namespace mervolt {
namespace {

class LargeDigits : public TrainerTest {
 protected:
  void SetUp() override { def(t); }  // the exercise screen: 40 columns, light red on blue
};
using SignGlyphs = LargeDigits;

TEST_F(LargeDigits, EveryDigitWritesAllItsCellsAndTheEqualsGlyph) {
  for (int16_t v = 0; v <= 9; ++v) {
    mark(5, 10);
    mark(24, 10);
    // The digit lands four columns right of the x given, here 1 + 4 = 5; the equals glyph comes
    // with it at column 24.
    zahlen(con, v, 1, 10);
    EXPECT_EQ(glyph_at(5, 10), kDigitRows[v]) << v;
    EXPECT_EQ(glyph_at(24, 10), kEqualsRows) << v;
    EXPECT_EQ(con.wherex(), 40) << v;
    EXPECT_EQ(con.wherey(), 25) << v;
  }
  // Nothing beside the glyphs, and the colours of the screen under them.
  for (int y = 9; y <= 16; ++y) {
    // These columns flank the digit in 5 to 7 and the equals glyph in 24 to 26; rows 9 and 16 lie
    // just above and below both.
    for (int x : {4, 8, 23, 27})
      EXPECT_EQ(text(x, y, 1), " ") << x << "," << y;
  }
  for (int x : {5, 6, 7, 24, 26})
    EXPECT_EQ(con.cell(x, 12).attr, kLightRedOnBlue) << x;
  EXPECT_EQ(text(1, 9, 40), std::string(40, ' '));
  EXPECT_EQ(text(1, 16, 40), std::string(40, ' '));
}

TEST_F(LargeDigits, DrawsAtXPlusFourWhileTheEqualsGlyphStaysAtColumn24) {
  zahlen(con, 3, 14, 2);
  EXPECT_EQ(glyph_at(18, 2), kDigitRows[3]);
  EXPECT_EQ(glyph_at(24, 2), kEqualsRows);
  zahlen(con, 8, 31, 10);
  EXPECT_EQ(glyph_at(35, 10), kDigitRows[8]);
  EXPECT_EQ(glyph_at(24, 10), kEqualsRows);
}

TEST_F(LargeDigits, CharacterCodesOfTheDigitsDrawTheSameDigits) {
  for (int16_t v = 0; v <= 9; ++v) {
    mark(18, 10);
    // Codes 48 to 57 count as 0 to 9, so 51 draws the 3.
    zahlen(con, static_cast<int16_t>('0' + v), 14, 10);
    EXPECT_EQ(glyph_at(18, 10), kDigitRows[v]) << '0' + v;
  }
}

TEST_F(LargeDigits, OtherValuesDrawNoDigitButStillTheEquals) {
  const GlyphRows untouched = {"xxx", "xxx", "xxx", "xxx", "xxx", "xxx"};
  // -1 and 10 lie just outside the digits, 47 and 58 just outside their character codes.
  for (int16_t v : {-1, -48, 10, 12, 16, 31, 47, 58, 300}) {
    mark(35, 10);
    mark(24, 10);
    zahlen(con, v, 31, 10);
    EXPECT_EQ(glyph_at(35, 10), untouched) << v;
    EXPECT_EQ(glyph_at(24, 10), kEqualsRows) << v;
    EXPECT_EQ(con.wherex(), 40) << v;
    EXPECT_EQ(con.wherey(), 25) << v;
  }
}

TEST_F(SignGlyphs, MinusAndPlusAtXAndTheOneFourColumnsFurther) {
  struct Case {
    // 0 draws the minus and 1 the digit one; the other values tried, even -1, draw the plus.
    int16_t vz, x;
    int column;  // where the glyph's left cell lands
    GlyphRows rows;
  } cases[] = {
      {0, 11, 11, kMinusRows},    {2, 11, 11, kPlusRows},  {7, 11, 11, kPlusRows},
      {-1, 29, 29, kPlusRows},    {0, 29, 29, kMinusRows}, {1, 25, 29, kDigitRows[1]},
      {1, 11, 15, kDigitRows[1]},
  };
  for (const Case& c : cases) {
    // A fresh screen for each case, or glyphs of the case before would spoil the check for blank
    // neighbours.
    def(t);
    vzeichen(con, c.vz, c.x, 10);
    EXPECT_EQ(glyph_at(c.column, 10), c.rows) << c.vz << " at " << c.x;
    EXPECT_EQ(con.wherex(), 40);
    EXPECT_EQ(con.wherey(), 25);
    for (int y = 10; y <= 15; ++y) {
      EXPECT_EQ(text(c.column - 1, y, 1), " ") << c.vz << " at " << c.x;
      EXPECT_EQ(text(c.column + 3, y, 1), " ") << c.vz << " at " << c.x;
    }
  }
}

// The one also lands four columns right of its x, as a digit does, so callers pass 25 to put it
// where a minus or plus given 29 stands.
TEST_F(SignGlyphs, TheOneBringsTheEqualsGlyphAlongAndMinusAndPlusDoNot) {
  vzeichen(con, 0, 11, 10);
  vzeichen(con, 2, 29, 10);
  EXPECT_EQ(glyph_at(24, 10), (GlyphRows{"...", "...", "...", "...", "...", "..."}));
  vzeichen(con, 1, 25, 10);
  EXPECT_EQ(glyph_at(24, 10), kEqualsRows);
}

TEST_F(SignGlyphs, ThePlusWritesTwoCellsOfItsSecondRow) {
  // Over a one, the one's block stays in the plus's third cell of row 2.
  vzeichen(con, 1, 25, 10);
  vzeichen(con, 2, 29, 10);
  EXPECT_EQ(glyph_at(29, 10), (GlyphRows{"...", ".##", "###", ".#.", "...", "..."}));
  // Over a minus the plus is clean, and a minus clears every cell of a plus.
  vzeichen(con, 0, 29, 10);
  EXPECT_EQ(glyph_at(29, 10), kMinusRows);
  vzeichen(con, 2, 29, 10);
  EXPECT_EQ(glyph_at(29, 10), kPlusRows);
  // The mark shows the cell that the plus skips: x stays in column 31 of row 11, while the other
  // 17 cells are written.
  mark(29, 10);
  vzeichen(con, 2, 29, 10);
  EXPECT_EQ(glyph_at(29, 10), (GlyphRows{"...", ".#x", "###", ".#.", "...", "..."}));
  vzeichen(con, 0, 29, 10);
  EXPECT_EQ(glyph_at(29, 10), kMinusRows);
  for (int x = 29; x <= 31; ++x)
    EXPECT_EQ(con.cell(x, 12).attr, kLightRedOnBlue) << x;
}

}  // namespace
}  // namespace mervolt
