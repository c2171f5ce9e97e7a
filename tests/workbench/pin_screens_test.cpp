/*
 * Drives the screens a3, a4 and a5 with scripted keys and compares the console's text, colours and
 * cursor, and the settings in the workbench, with expected values. A test sets the start state,
 * queues keys and calls the screen through run, which gives true once the screen returns and false
 * while it still waits for a key. a3 changes the pins and flag 2 of AUTO, a4 the inversion flags
 * and flag 4, and a5 reports what they hold. The cases of one test share a workbench, so a case
 * has to reset whatever it depends on.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/workbench/workbench_fixture.hpp"

namespace tavrin {
namespace {

using PinAssignment = WorkbenchTest;
using BitInversion = WorkbenchTest;
using SettingsOverview = WorkbenchTest;

// The high half of an attribute byte is the background and the low half the foreground: 0x1F is
// colour 15 on colour 1, 0x14 is colour 4 on colour 1.
constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kRedOnBlue = 0x14;

// Two border characters around 44 columns give the 46 columns of the area. The border characters
// take several bytes each in UTF-8, so size() of these strings is not their width on the screen.
const std::string kTop = "╔════════════════════════════════════════════╗";
const std::string kEmpty = "║                                            ║";
const std::string kBottom = "╚════════════════════════════════════════════╝";

// Both maps are in the order of bits 1 to 8. They differ in bits 1, 2, 4, 5 and 6, which is how a
// test tells a loaded automatic map from untouched start-up pins.
const int16_t kAutomaticPins[8] = {15, 13, 12, 10, 1, 14, 16, 17};
const int16_t kStartupPins[8] = {10, 11, 12, 13, 14, 15, 16, 17};
// The 'N' entries are bits 5, 6 and 8, which the automatic map puts on pins 1, 14 and 17.
const int16_t kAutomaticFlags[8] = {0, 0, 0, 0, 'N', 'N', 0, 'N'};

// A format with a single %d may leave b out, because snprintf ignores surplus arguments. Results
// longer than 63 characters would be cut off.
std::string printed(const char* format, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// No key is queued, so both screens stop at the choice and the opening picture is compared. It
// shows the automatic map although the workbench still holds the start-up pins 10 to 17.
TEST_F(BitInversion, SharesThePinAssignmentAreasAndMarksTheInvertedBits) {
  struct Case {
    const char* name;
    std::function<void(Workbench&)> screen;
    std::vector<std::string> rows_3_to_6;
  } cases[] = {
      {"pin assignment",
       a3,
       {"║      PIN 15 BIT1    PIN 01 BIT5            ║",
        "║      PIN 13 BIT2    PIN 14 BIT6            ║",
        "║      PIN 12 BIT3    PIN 16 BIT7            ║",
        "║      PIN 10 BIT4    PIN 17 BIT8            ║"}},
      {"bit inversion",
       a4,
       {"║      PIN 15 BIT1    PIN 01 BIT5 N          ║",
        "║      PIN 13 BIT2    PIN 14 BIT6 N          ║",
        "║      PIN 12 BIT3    PIN 16 BIT7            ║",
        "║      PIN 10 BIT4    PIN 17 BIT8 N          ║"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(run([&] { c.screen(wb); }));  // waits for the choice
    EXPECT_EQ(text(30, 1, 46), kTop);
    EXPECT_EQ(text(30, 2, 46), "║    [A]UTOMATISCH           [E]INSTELLEN    ║");
    EXPECT_EQ(text(30, 3, 46), kBottom);
    // Two rows here, four from the case, an empty one and the [EINSTELLEN] row make 8. The resize
    // pads them to 17 with empty rows, and the bottom border becomes row 18.
    std::vector<std::string> rows = {kTop, "║[AUTOMATISCH]                               ║"};
    rows.insert(rows.end(), c.rows_3_to_6.begin(), c.rows_3_to_6.end());
    rows.push_back(kEmpty);
    rows.push_back("║[EINSTELLEN]                                ║");
    rows.resize(17, kEmpty);
    rows.push_back(kBottom);
    for (int y = 1; y <= 18; ++y)
      EXPECT_EQ(work(1, y, 46), rows[y - 1]) << "row " << y;
    // These are screen coordinates: the prompt box takes rows 1 to 3, and work row 1 is screen row
    // 5, so the work area ends at row 22.
    for (int y = 1; y <= 22; ++y) {
      if (y == 4) continue;
      for (int x = 30; x <= 75; ++x)
        EXPECT_EQ(con.cell(x, y).attr, kWhiteOnBlue) << x << "," << y;
    }
    EXPECT_EQ(con.cell(30, 4).attr, 0x07);  // the row between the areas stays as it was
  }
}

// Keys other than E or e choose the automatic map, Enter, space and x included. Only flag 2 goes:
// 7 becomes 5 and 6 becomes 4, while 5 stays 5.
TEST_F(PinAssignment, AutomaticLoadsTheAutomaticMapAndClearsOnlyFlagTwo) {
  struct Case {
    int16_t auto_before;
    std::vector<int> keys;  // the choice, then the closing key
    int16_t auto_after;
  } cases[] = {
      {0, {'a', 'q'}, 0}, {2, {'A', 'q'}, 0}, {7, {13, 'q'}, 5}, {5, {' ', 'q'}, 5},
      {3, {'x', 'e'}, 1}, {6, {0, 72}, 4},  // a cursor key: its 0 chooses [A], its scan code closes
                                            // the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auto_before);
    wb.AUTO = c.auto_before;
    wb.BIT1 = 'n';
    // 99 is in neither map, so a pin that a3 failed to write would show up in the comparison
    // below.
    for (int k = 1; k <= 8; ++k)
      wb.PIN(k) = 99;
    // Each key goes in as a one-character string with an explicit length, since a plain C string
    // would end at the 0 byte of a cursor key.
    for (int key : c.keys)
      keys.type(std::string(1, static_cast<char>(key)));
    ASSERT_TRUE(run([&] { a3(wb); }));
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_EQ(wb.AUTO, c.auto_after);
    for (int k = 1; k <= 8; ++k)
      EXPECT_EQ(wb.PIN(k), kAutomaticPins[k - 1]) << k;
    EXPECT_EQ(wb.BIT1, 'n');
    EXPECT_EQ(work(2, 2, 13), "[AUTOMATISCH]");
    EXPECT_EQ(work_attr(2, 2), kRedOnBlue);
    EXPECT_EQ(work_attr(14, 2), kRedOnBlue);
    EXPECT_EQ(work_attr(15, 2), kWhiteOnBlue);
    EXPECT_EQ(work_attr(2, 8), kWhiteOnBlue);
  }
}

// Flag 2 is added to the others, so 5 becomes 7, and it is set even though no number has been read
// yet and the pins are still the start-up ones.
TEST_F(PinAssignment, EinstellenSetsFlagTwoBeforeAnyEntryAndAsksForBitOne) {
  struct Case {
    int16_t auto_before;
    char key;
    int16_t auto_after;
  } cases[] = {{0, 'E', 2}, {2, 'e', 2}, {5, 'E', 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auto_before);
    wb.AUTO = c.auto_before;
    keys.type(std::string(1, c.key));
    ASSERT_FALSE(run([&] { a3(wb); }));  // waits for the first line
    EXPECT_EQ(wb.AUTO, c.auto_after);
    EXPECT_EQ(work(2, 8, 12), "[EINSTELLEN]");
    EXPECT_EQ(work_attr(2, 8), kRedOnBlue);
    EXPECT_EQ(work_attr(13, 8), kRedOnBlue);
    EXPECT_EQ(work_attr(2, 2), kWhiteOnBlue);
    EXPECT_EQ(work(5, 9, 10), "BIT1 PIN :");
    EXPECT_EQ(work_attr(5, 9), kWhiteOnBlue);
    // Row 10 is still blank because the prompt for bit 2 is drawn only after bit 1 has been read.
    EXPECT_EQ(work(5, 10, 10), "          ");
    // The prompt fills columns 5 to 14, so typing starts in column 15.
    EXPECT_EQ(con.wherex(), 15);
    EXPECT_EQ(con.wherey(), 9);
    for (int k = 1; k <= 8; ++k)
      EXPECT_EQ(wb.PIN(k), kStartupPins[k - 1]) << k;
  }
}

// Numbers are read from a buffered line, so one line can serve several bits. With "1 2 3" bits 1
// to 3 are filled at once, and the fourth prompt is the first to wait for more input.
TEST_F(PinAssignment, EntriesFillTheBitsInTurnAsTyped) {
  struct Case {
    const char* name;
    const char* typed;
    bool returns;  // false: waits for another line
    std::vector<int16_t> pins;
    int prompts;  // "BIT%d PIN :" rows drawn
    const char* echo;
  } cases[] = {
      {"the automatic map typed in",
       "15\r13\r12\r10\r1\r14\r16\r17\rq",
       true,
       {15, 13, 12, 10, 1, 14, 16, 17},
       8,
       "15"},
      {"three on one line, no wait for bits 2 and 3",
       "1 2 3\r",
       false,
       {1, 2, 3, 13, 14, 15, 16, 17},
       4,
       "1 2 3"},
      {"not a number: it and every later bit unchanged, no wait",
       "5\rx 7\rq",
       true,
       {5, 11, 12, 13, 14, 15, 16, 17},
       8,
       "5"},
      // Nothing is typed over the taken-back 5: its cell must be blanked by the echo itself.
      {"a digit taken back with Backspace is blanked on the screen",
       "15\b\r",
       false,
       {1, 11, 12, 13, 14, 15, 16, 17},
       2,
       "1"},
      {"stored as typed, no check",
       "0 -3 99 25 32767 -32768 18 4\rq",
       true,
       {0, -3, 99, 25, 32767, -32768, 18, 4},
       8,
       "0 -3 99 25 32767 -32768 18 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts pins 10 to 17 back, which the cases expect in the bits they leave unfilled. The flush
    // after it drops input such as "x 7" that an earlier case left unread and that would otherwise
    // meet the next bit 1.
    automatisch(wb);
    wb.AUTO = 0;
    con.fflush(stdin);  // as the dispatcher does after every item
    keys.type_one_by_one("E");
    keys.type_one_by_one(c.typed);
    EXPECT_EQ(run([&] { a3(wb); }), c.returns);
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_EQ(wb.AUTO, 2);
    for (int k = 1; k <= 8; ++k)
      EXPECT_EQ(wb.PIN(k), c.pins[k - 1]) << k;
    for (int k = 1; k <= 8; ++k) {
      EXPECT_EQ(work(5, 8 + k, 10), k <= c.prompts ? printed("BIT%d PIN :", k) : "          ") << k;
    }
    // The echo starts right after the first prompt. Comparing one cell more than its length also
    // catches a character left behind it.
    const std::string echo = c.echo;
    EXPECT_EQ(work(15, 9, static_cast<int>(echo.size()) + 1), echo + " ");
  }
}

// Clearing flag 4 leaves the rest of AUTO alone: 7 becomes 3 and 6 becomes 2. The pins belong to
// a3, so the 99 put in PIN2 has to survive.
TEST_F(BitInversion, AutomaticLoadsTheAutomaticFlagsAndClearsOnlyFlagFour) {
  struct Case {
    int16_t auto_before, auto_after;
  } cases[] = {{0, 0}, {4, 0}, {7, 3}, {3, 3}, {6, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auto_before);
    wb.AUTO = c.auto_before;
    wb.PIN2 = 99;
    // Starting from a non-zero flag in every bit shows that the zeros of the automatic flags are
    // really written, not just left over.
    for (int k = 1; k <= 8; ++k)
      wb.BIT(k) = 'n';
    keys.type("aq");
    ASSERT_TRUE(run([&] { a4(wb); }));
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_EQ(wb.AUTO, c.auto_after);
    for (int k = 1; k <= 8; ++k)
      EXPECT_EQ(wb.BIT(k), kAutomaticFlags[k - 1]) << k;
    EXPECT_EQ(wb.PIN2, 99);
    EXPECT_EQ(work(2, 2, 13), "[AUTOMATISCH]");
    EXPECT_EQ(work_attr(2, 2), kRedOnBlue);
    EXPECT_EQ(work_attr(14, 2), kRedOnBlue);
    EXPECT_EQ(work_attr(2, 8), kWhiteOnBlue);
  }
}

TEST_F(BitInversion, EinstellenListsThePinsInForceAndWaitsOnTheFirstN) {
  // The E makes the choice and the rest is one line that fills all eight pins with 2 to 9. This
  // run sets flag 2, and the e given to a4 adds 4, hence the 6 below.
  keys.type_one_by_one("E2 3 4 5 6 7 8 9\rq");  // pins typed on the pin assignment screen
  ASSERT_TRUE(run([&] { a3(wb); }));
  keys.type("e");
  ASSERT_FALSE(run([&] { a4(wb); }));  // waits for bit 1's answer
  EXPECT_EQ(wb.AUTO, 6);
  EXPECT_EQ(work(1, 3, 46), "║      PIN 15 BIT1    PIN 01 BIT5 N          ║");
  EXPECT_EQ(work(2, 8, 12), "[EINSTELLEN]");
  EXPECT_EQ(work_attr(2, 8), kRedOnBlue);
  // Unlike the pin prompts, all eight rows are listed before the first answer. They show the pins
  // typed above, while the automatic picture in row 3 keeps PIN 15.
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(work(10, 8 + k, 7), printed("PIN%d:%d ", k, k + 1));
    EXPECT_EQ(work_attr(10, 8 + k), kRedOnBlue);
    EXPECT_EQ(work_attr(15, 8 + k), kRedOnBlue);
    EXPECT_EQ(work(25, 8 + k, 8), printed("BIT%d [N]", k));
    for (int x = 25; x <= 32; ++x)
      EXPECT_EQ(work_attr(x, 8 + k), kWhiteOnBlue) << x;
  }
  // The text "BIT1 [N]" starts in column 25, so column 31 is the N between the brackets.
  EXPECT_EQ(con.wherex(), 31);
  EXPECT_EQ(con.wherey(), 9);
}

// One key answers one bit without Enter, and n or N is stored as typed. In the first case the
// cursor key's 0 answers bit 5 and its 72 answers bit 6; both store 0.
TEST_F(BitInversion, EachKeyAnswersOneBitAndOnlyNInverts) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // the answers, then the closing key
    std::vector<int16_t> flags;
  } cases[] = {
      {"n, N, Enter, space, a cursor key for two bits, x, N",
       {'n', 'N', 13, ' ', 0, 72, 'x', 'N', 'q'},
       {'n', 'N', 0, 0, 0, 0, 0, 'N'}},
      {"a cursor key on bit 8: its scan code closes the screen",
       {'N', 'N', 'N', 'N', 'n', 'n', 'n', 0, 80},
       {'N', 'N', 'N', 'N', 'n', 'n', 'n', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wb.AUTO = 0;
    // 1 is neither 0 nor a typed key, so a bit that got no answer would fail the comparison.
    for (int k = 1; k <= 8; ++k)
      wb.BIT(k) = 1;
    keys.type("E");
    for (int key : c.keys)
      keys.type(std::string(1, static_cast<char>(key)));
    ASSERT_TRUE(run([&] { a4(wb); }));
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_EQ(wb.AUTO, 4);
    for (int k = 1; k <= 8; ++k) {
      EXPECT_EQ(wb.BIT(k), c.flags[k - 1]) << k;
      EXPECT_EQ(work(30, 8 + k, 3), "[N]") << k;
      // The bracketed N turns red for an inverted bit and stays white otherwise; the label in
      // front of it keeps its colour either way.
      const uint8_t colour = c.flags[k - 1] != 0 ? kRedOnBlue : kWhiteOnBlue;
      for (int x = 30; x <= 32; ++x)
        EXPECT_EQ(work_attr(x, 8 + k), colour) << k << "," << x;
      EXPECT_EQ(work_attr(25, 8 + k), kWhiteOnBlue) << k;
    }
  }
}

TEST_F(SettingsOverview, RightAfterStartReportsAllAutomaticWithTheStartUpPins) {
  // Emptying the log first means that the empty log checked below covers a5 alone: the report
  // touches no port register.
  recorder.log.clear();
  ASSERT_TRUE(run([&] { a5(recorded); }));  // returns at once
  EXPECT_EQ(recorder.log, "");
  EXPECT_EQ(work(1, 1, 46), kTop);
  EXPECT_EQ(work(1, 2, 46), "║  Alle Einstellungen sind auf AUTOMATSCH    ║");
  EXPECT_EQ(work(1, 3, 46), "║   PORT:                                    ║");
  EXPECT_EQ(work(1, 4, 46), "║        [A] LPT1 0x0040,0x0008 PORTNr.:378  ║");
  EXPECT_EQ(work(1, 5, 46), kEmpty);
  EXPECT_EQ(work(1, 6, 46), "║   PIN EINSTELLUNGEN   BIT EINSTELLUNGEN    ║");
  // A flag is shown in three columns with its character in the last, and a zero flag reads as
  // blanks.
  const char* flags[8] = {"   ", "   ", "   ", "   ", "  N", "  N", "   ", "  N"};
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(work(10, 7 + k, 20), printed("PIN%d:%d", k, kStartupPins[k - 1]) + "             ")
        << k;
    EXPECT_EQ(work(30, 7 + k, 9), printed("BIT%d:", k) + flags[k - 1] + " ") << k;
  }
  EXPECT_EQ(work(1, 16, 46), kEmpty);
  EXPECT_EQ(work(1, 18, 46), kBottom);
  for (int y = 1; y <= 18; ++y) {
    for (int x = 1; x <= 46; ++x)
      EXPECT_EQ(work_attr(x, y), kWhiteOnBlue) << x << "," << y;
  }
  EXPECT_EQ(text(30, 2, 46), std::string(46, ' '));  // the prompt box area is not drawn
  EXPECT_EQ(con.cell(30, 2).attr, 0x07);
}

// A single flag in AUTO is enough to remove the message, whichever it is. The port, pin and bit
// lists are printed regardless.
TEST_F(SettingsOverview, SaysAllAutomaticOnlyWhenNoFlagIsSet) {
  for (int16_t flags : {0, 1, 2, 4, 7}) {
    SCOPED_TRACE(flags);
    wb.AUTO = flags;
    ASSERT_TRUE(run([&] { a5(wb); }));
    EXPECT_EQ(work(1, 2, 46),
              flags == 0 ? "║  Alle Einstellungen sind auf AUTOMATSCH    ║" : kEmpty);
    EXPECT_EQ(work(10, 8, 7), "PIN1:10");
    EXPECT_EQ(work(30, 12, 8), "BIT5:  N");
    EXPECT_EQ(work(10, 4, 8), "[A] LPT1");
  }
}

// The values reach the limits of a 16-bit pin: "PIN7:-32768" fills the 11 compared columns
// exactly. Flags keep their case, so 'n' and 'N' appear differently.
TEST_F(SettingsOverview, ListsPinsAsNumbersAndFlagsAsTheKeysTyped) {
  const int16_t pins[8] = {15, 0, -1, 100, 1, 32767, -32768, 7};
  const int16_t flags[8] = {'n', 'N', 0, 0, 'N', 0, 'n', 0};
  const char* pin_rows[8] = {"PIN1:15    ", "PIN2:0     ", "PIN3:-1    ", "PIN4:100   ",
                             "PIN5:1     ", "PIN6:32767 ", "PIN7:-32768", "PIN8:7     "};
  const char* flag_rows[8] = {"BIT1:  n ", "BIT2:  N ", "BIT3:    ", "BIT4:    ",
                              "BIT5:  N ", "BIT6:    ", "BIT7:  n ", "BIT8:    "};
  for (int k = 1; k <= 8; ++k) {
    wb.PIN(k) = pins[k - 1];
    wb.BIT(k) = flags[k - 1];
  }
  wb.AUTO = 6;
  ASSERT_TRUE(run([&] { a5(wb); }));
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(work(10, 7 + k, 11), pin_rows[k - 1]) << k;
    EXPECT_EQ(work(30, 7 + k, 9), flag_rows[k - 1]) << k;
  }
}

// The line starts in column 10. A 22-character name with a four-digit port ends just before the
// right border. The 33-character name ends in column 42, so "POR" overwrites the border in column
// 46 and the rest goes on over the left border of row 5.
TEST_F(SettingsOverview, PortLineStandsUnderPortAndWrapsOverTheBorder) {
  struct Case {
    const char* pname;
    int16_t port;
    const char* row4;
    const char* row5;
  } cases[] = {
      {"EINGESTELLT AUF", 0, "║        EINGESTELLT AUF PORTNr.:0           ║",
       "║                                            ║"},
      {"[2] COM1 0x0040,0x0000", static_cast<int16_t>(0xFFF0),
       "║        [2] COM1 0x0040,0x0000 PORTNr.:fff0 ║",
       "║                                            ║"},
      {"[6] TASTATURZUSTAND 0x0040,0x0017", 0x2A, "║        [6] TASTATURZUSTAND 0x0040,0x0017 POR",
       "TNr.:2a                                      ║"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pname);
    wb.pname = c.pname;
    // The port is a signed 16-bit value but is shown as four hex digits at most: 0xFFF0 must read
    // fff0, without the extra f digits of a sign-extended int.
    wb.port = c.port;
    ASSERT_TRUE(run([&] { a5(wb); }));
    EXPECT_EQ(work(1, 3, 46), "║   PORT:                                    ║");
    EXPECT_EQ(work(1, 4, 46), c.row4);
    EXPECT_EQ(work(1, 5, 46), c.row5);
    EXPECT_EQ(work(1, 6, 46), "║   PIN EINSTELLUNGEN   BIT EINSTELLUNGEN    ║");
  }
}

}  // namespace
}  // namespace tavrin
