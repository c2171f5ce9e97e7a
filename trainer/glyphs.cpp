// The large digits, the equals glyph and the sign glyphs: 3 cells wide, 6 rows high, each row
// a short printf format whose %c are filled with the full block. printf keeps the colours of
// the cells, so the glyphs take the colours of the screen under them.
#include "trainer/mervolt.hpp"

namespace mervolt {
namespace {

using Glyph = const char* [6];

// The row strings: ███, █·█, ··█, ·██, █··, ···.
constexpr const char* kFull = "%c%c%c";
constexpr const char* kSides = "%c %c";
constexpr const char* kRight = "  %c";
constexpr const char* kRightTwo = " %c%c";
constexpr const char* kLeft = "%c  ";
constexpr const char* kBlank = "   ";

constexpr Glyph kDigits[10] = {
    {kFull, kSides, kSides, kSides, kSides, kFull},       // 0
    {kRight, kRightTwo, kRight, kRight, kRight, kRight},  // 1
    {kFull, kRight, kFull, kLeft, kLeft, kFull},          // 2
    {kFull, kRight, kRightTwo, kRight, kRight, kFull},    // 3
    {kSides, kSides, kFull, kRight, kRight, kRight},      // 4
    {kFull, kLeft, kFull, kRight, kSides, kFull},         // 5
    {kFull, kSides, kLeft, kFull, kSides, kFull},         // 6
    {kFull, kSides, kRight, kRight, kRight, kRight},      // 7
    {kFull, kSides, kFull, kSides, kSides, kFull},        // 8
    {kFull, kSides, kFull, kRight, kRight, kFull},        // 9
};
constexpr Glyph kEquals = {kBlank, kFull, kBlank, kFull, kBlank, kBlank};
constexpr Glyph kMinus = {kBlank, kBlank, kFull, kBlank, kBlank, kBlank};
// Row 2 writes two cells only: the third keeps whatever was drawn there before.
constexpr Glyph kPlus = {kBlank, " %c", kFull, " %c ", kBlank, kBlank};

void draw(platform::Console& con, const Glyph& glyph, int x, int y, uint8_t s) {
  for (int r = 0; r < 6; ++r) {
    con.gotoxy(x, y + r);
    con.printf(glyph[r], s, s, s);  // a row uses as many blocks as it has %c
  }
}

}  // namespace

void zahlen(platform::Console& con, int16_t bin, int16_t x, int16_t y) {
  const uint8_t s = 219;  // █
  const int16_t xg = 20;
  // The character codes of '0'-'9' draw the same digits as 0-9.
  if (bin > 9) bin = static_cast<int16_t>(bin - 48);
  if (bin >= 0 && bin <= 9) draw(con, kDigits[bin], x + 4, y, s);
  draw(con, kEquals, xg + 4, y, s);
  con.gotoxy(40, 25);
}

void vzeichen(platform::Console& con, int16_t vz, int16_t x, int16_t y) {
  const uint8_t s = 219;
  if (vz == 0) {
    draw(con, kMinus, x, y, s);
  } else if (vz == 1) {
    zahlen(con, 1, x, y);  // the one lands at x + 4, as every digit does
  } else {
    draw(con, kPlus, x, y, s);
  }
  con.gotoxy(40, 25);
}

}  // namespace mervolt
