#include <gtest/gtest.h>

#include <string>

#include "tests/support/expected_text.hpp"
#include "tests/trainer/trainer_fixture.hpp"

namespace mervolt {
namespace {

using testsupport::repeated;

const std::string kEmptyRow = "║" + std::string(38, ' ') + "║";

// The banner as it stands on the screen: its empty 21st row writes nothing, so the three rows
// after it stand one higher and row 24 stays blank.
const std::string kBannerOnScreen[24] = {
    "╔" + repeated("═", 38) + "╗",
    "║Autor...................Werkstatt-Team║",
    "║Programmierzeit insgesamt..........20h║",
    "║E-MAIL:...........werkbank@lab.example║",
    kEmptyRow,
    "║Das Programm sendet 2 4Bit Zahlen an  ║",
    "║LPT1 und holt sich durch LPT1 die Ant.║",
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    "╠" + repeated("═", 38) + "╣",
    "║>>>>>>>>>>>  MERVOLT V1.0  <<<<<<<<<<<║",
    "║>>>>>>>>>>>>  lab.example  <<<<<<<<<<<║",
    "╚" + repeated("═", 38) + "╝",
    std::string(40, ' '),
};

class ExerciseScreen : public TrainerTest {};

class OperandEntry : public TrainerTest {
 protected:
  void SetUp() override {
    def(t);
    info(t);
  }
  // The entry of A on the script typed so far; returns whether it ended.
  bool enter_a(int16_t& result) {
    return run([&] { result = tein_ZZ(t, 1); });
  }
};

class SignEntry : public OperandEntry {};

TEST_F(ExerciseScreen, StartClearsTheFortyColumnScreenInLightRedOnBlueAndReadsLpt1) {
  t.ZA = 5, t.ZB = 6, t.ZV = 2, t.ZN = 1, t.ZE = 9, t.d = 27, t.ZZ = 3;
  bios.poke(0x0040, 0x0008, 0x0278);
  def(t);
  EXPECT_EQ(t.port, 0x0278);
  EXPECT_EQ(con.mode(), platform::BW40);
  EXPECT_EQ(con.width(), 40);
  for (int16_t v : {t.ZA, t.ZB, t.ZV, t.ZN, t.ZE, t.tc, t.bg, t.d})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(t.ZZ, 3);  // the entries put it back to 0 themselves
  EXPECT_EQ(con.attribute(), kLightRedOnBlue);
  for (int y : {1, 13, 25})
    for (int x : {1, 20, 40})
      EXPECT_EQ(con.cell(x, y), (platform::Cell{' ', kLightRedOnBlue})) << x << "," << y;
}

TEST_F(ExerciseScreen, BannerAndKeyHintInTheScreensColours) {
  def(t);
  info(t);
  for (int y = 1; y <= 24; ++y)
    EXPECT_EQ(text(1, y, 40), kBannerOnScreen[y - 1]) << "row " << y;
  const std::string hint = "  1 2 3 4 5 6 7 8 9 ↑ ↓ + - und Enter";
  EXPECT_EQ(text(1, 25, 40), hint + "   ");
  EXPECT_EQ(con.cell(21, 25).ch, 24);
  EXPECT_EQ(con.cell(23, 25).ch, 25);
  for (int y : {1, 6, 22, 23, 24, 25})
    for (int x : {1, 2, 39, 40})
      EXPECT_EQ(con.cell(x, y).attr, kLightRedOnBlue) << x << "," << y;
  // Every texts' row is 40 cells: nothing scrolled and the hint did not wrap.
  EXPECT_EQ(con.wherex(), 38);
  EXPECT_EQ(con.wherey(), 25);
}

TEST_F(OperandEntry, KeysMoveTheShownDigitUntilEnter) {
  struct Case {
    std::string keys;  // typed before the Enter
    int16_t result;
  } cases[] = {
      {"", 0},     {"HHHHHHHHH", 9}, {"HHHHHHHHHH", 9},  // no wrap past 9
      {"P", 0},                                          // nor below 0
      {"HHHP", 2}, {"7", 7},         {"72", 2},         {"9HP", 8}, {"5PPPPPPH", 1},
  };
  for (const Case& c : cases) {
    keys.type(c.keys);
    int16_t result = -1;
    EXPECT_FALSE(enter_a(result)) << c.keys;  // a digit does not end the entry
    EXPECT_EQ(glyph_at(5, 10), kDigitRows[c.result]) << c.keys;
    EXPECT_EQ(t.ZZ, c.result) << c.keys;
    keys.type("\r");
    ASSERT_TRUE(enter_a(result)) << c.keys;
    EXPECT_EQ(result, c.result) << c.keys;
    EXPECT_EQ(t.ZZ, 0) << c.keys;  // the next entry starts at 0
    EXPECT_EQ(keys.bells(), 0) << c.keys;
  }
}

TEST_F(OperandEntry, ExtendedKeysCountByTheirSecondCode) {
  struct Case {
    uint8_t scan;
    int16_t result;
  } cases[] = {{72, 1}, {80, 0}, {'7', 7}};
  for (const Case& c : cases) {
    keys.type_extended(c.scan);
    keys.type("\r");
    int16_t result = -1;
    ASSERT_TRUE(enter_a(result)) << int{c.scan};
    EXPECT_EQ(result, c.result) << int{c.scan};
    EXPECT_EQ(t.d, 13);
  }
  // An extended Enter ends the entry too, and the digit drawn is the one of the kor given.
  keys.type("4");
  keys.type_extended(13);
  int16_t result = -1;
  ASSERT_TRUE(run([&] { result = tein_ZZ(t, 14); }));
  EXPECT_EQ(result, 4);
  EXPECT_EQ(glyph_at(18, 10), kDigitRows[4]);
  EXPECT_EQ(glyph_at(24, 10), kEqualsRows);
  EXPECT_EQ(con.wherex(), 40);
  EXPECT_EQ(con.wherey(), 25);
  EXPECT_EQ(keys.bells(), 0);  // the 0 of an extended key is no key of its own
}

TEST_F(OperandEntry, AnUnexpectedKeyShowsTheHintWithTheBellFor100Ms) {
  // Esc, a letter, a sign, and F10 (0 and 68).
  for (const std::string& key :
       {std::string("\x1b"), std::string("a"), std::string("+"), std::string("\0D", 2)}) {
    keys.at_pause.clear();
    const int bells = keys.bells();
    const std::size_t pauses = keys.pauses().size();
    keys.type("3" + key + "\r");
    int16_t result = -1;
    ASSERT_TRUE(enter_a(result));
    EXPECT_EQ(result, 3);  // the entry went on
    EXPECT_EQ(keys.bells(), bells + 1);
    ASSERT_EQ(keys.pauses().size(), pauses + 1);
    EXPECT_EQ(keys.pauses().back(), 100);
    ASSERT_EQ(keys.at_pause.size(), 1u);
    const platform::Screen& during = keys.at_pause.front();
    EXPECT_EQ(platform::text_at(during, 9, 19, 21), " 0..9 ↑,↓ oder ENTER ");
    EXPECT_EQ(during.at(10, 19).attr, kLightRedOnBlue);
    EXPECT_EQ(glyph_of(during, 5, 10), kDigitRows[3]);
    EXPECT_EQ(text(1, 19, 40), kEmptyRow);  // blanked afterwards
  }
}

TEST_F(OperandEntry, TheBlanksOfTheHintCover21Cells) {
  con.gotoxy(1, 19);
  con.printf("%s", std::string(40, 'z').c_str());
  keys.type("q\r");
  int16_t result = -1;
  ASSERT_TRUE(enter_a(result));
  EXPECT_EQ(text(1, 19, 40), std::string(9, 'z') + std::string(21, ' ') + std::string(10, 'z'));
}

TEST_F(SignEntry, StartsAsMinusAndTakesArrowsSignsAndEnter) {
  struct Case {
    std::string keys;  // typed before the Enter
    int16_t sign;
  } cases[] = {
      {"", 0},   {"H", 2},  {"HH", 0}, {"P", 2},  {"PH", 0},  {"+", 2},
      {"++", 2}, {"+-", 0}, {"-", 0},  {"+H", 0}, {"-P+", 2},
  };
  for (const Case& c : cases) {
    t.ZV = 0;
    mark(11, 10);
    keys.type(c.keys);
    EXPECT_FALSE(run([&] { vzr(t); })) << c.keys;
    EXPECT_EQ(glyph_at(11, 10), c.sign == 2 ? kPlusRows : kMinusRows) << c.keys;
    keys.type("\r");
    ASSERT_TRUE(run([&] { vzr(t); })) << c.keys;
    EXPECT_EQ(t.ZV, c.sign) << c.keys;
    EXPECT_EQ(con.wherex(), 40);
    EXPECT_EQ(con.wherey(), 25);
  }
  EXPECT_EQ(keys.bells(), 0);
}

TEST_F(SignEntry, ExtendedArrowsToggleAndOtherKeysGetTheHint) {
  keys.type_extended(72);
  keys.type_extended(80);
  keys.type_extended(72);
  keys.type("x\r");
  ASSERT_TRUE(run([&] { vzr(t); }));
  EXPECT_EQ(t.ZV, 2);
  EXPECT_EQ(keys.bells(), 1);
  EXPECT_EQ(keys.pauses(), std::vector<int>{100});
  ASSERT_EQ(keys.at_pause.size(), 1u);
  EXPECT_EQ(platform::text_at(keys.at_pause.front(), 9, 19, 20), " ENTER oder ↑,↓,+,- ");
  EXPECT_EQ(glyph_of(keys.at_pause.front(), 11, 10), kPlusRows);
  // The hint's 18 cells are blanked with 19.
  con.gotoxy(1, 19);
  con.printf("%s", std::string(40, 'z').c_str());
  keys.type("7\r");
  ASSERT_TRUE(run([&] { vzr(t); }));
  EXPECT_EQ(text(1, 19, 40), std::string(9, 'z') + std::string(19, ' ') + std::string(12, 'z'));
}

}  // namespace
}  // namespace mervolt
