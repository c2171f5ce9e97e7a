/*
 * Drives the connection screen a2 and the manual port entry portm with typed keys, and checks the
 * port, name, flag and screen they leave. a2 draws the BIOS words, asks for a side, asks for a
 * further key if the side was E, and ends on one more key, hence the '-' that closes the scripts.
 * Its choices copy a word from the simulated BIOS memory into the port, while portm takes a typed
 * decimal number or the word at a typed segment and offset. BIOS memory and workbench keep their
 * values between runs within a test, so the loops reset what they check.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "tests/workbench/workbench_fixture.hpp"

namespace tavrin {
namespace {

constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kRedOnBlue = 0x14;

// The 378 is fixed text here, whatever word the BIOS memory holds for LPT1.
constexpr const char* kPromptRow = "║   [A] LPT1 PORT:378       [E]INSTELLEN     ║";

class ConnectionScreen : public WorkbenchTest {
 protected:
  // Distinct words for every entry, so that each choice shows which word it read.
  void fill_bios() {
    // LPT1, COM1 and COM2 need no entry, as the bench starts with 378, 3F8 and 2F8 for them.
    bios.poke(0x40, 0x0A, 0x278);
    bios.poke(0x40, 0x04, 0x3E8);
    bios.poke(0x40, 0x06, 0x2E8);
    bios.poke(0x40, 0x17, 0x20);
  }
  // Whether exactly the typed keys were taken.
  bool all_keys_taken() { return keys.keys_left() == 0 && con.keys_waiting() == 0; }
};

using ManualPortEntry = WorkbenchTest;

// Words appear in hex, right-aligned in four cells, and a word of zero appears as four blanks.
TEST_F(ConnectionScreen, ListsTheBiosWordsInBoxesAndWaitsForTheSide) {
  fill_bios();
  // This must follow fill_bios, which sets the same word to 3E8.
  bios.poke(0x40, 0x04, 0);  // COM3 absent
  EXPECT_FALSE(run([&] { a2(wb); }));
  EXPECT_EQ(text(30, 1, 46), "╔════════════════════════════════════════════╗");
  EXPECT_EQ(text(30, 2, 46), kPromptRow);
  EXPECT_EQ(text(30, 3, 46), "╚════════════════════════════════════════════╝");
  EXPECT_EQ(con.cell(30, 2).attr, kWhiteOnBlue);
  struct Word {
    int row;
    const char* shown;
  } words[] = {{4, " 378"},  {8, " 278"},  {10, " 3f8"}, {11, " 2f8"},
               {12, "    "}, {13, " 2e8"}, {15, "  20"}};
  for (const Word& w : words) {
    EXPECT_EQ(work(37, w.row, 4), w.shown) << w.row;
    EXPECT_EQ(work_attr(40, w.row), kWhiteOnBlue) << w.row;
  }
  EXPECT_EQ(work(1, 4, 46), "║      LPT1:0x0040,0x0008  PORT:     378     ║");
  EXPECT_EQ(work(1, 15, 46), "║ [6] TASTATURZUSTAND 0x0040,0x0017   20     ║");
  EXPECT_EQ(work(1, 18, 46), "╚════════════════════════════════════════════╝");
  for (int row = 2; row <= 17; ++row) {
    EXPECT_EQ(work(1, row, 1), "║") << row;
    EXPECT_EQ(work(46, row, 1), "║") << row;
  }
  EXPECT_EQ(work_attr(2, 2), kWhiteOnBlue);  // nothing marked yet
}

// LPT1's word is moved to 3BC, which the list below shows while the prompt row stays as it was.
// The script "E2-" then selects COM1.
TEST_F(ConnectionScreen, PromptRowReads378WhateverThePort) {
  bios.poke(0x40, 0x08, 0x3BC);
  for (const char* script : {"a-", "E2-"}) {
    wb.port = 0x2F8;
    keys.type(script);
    ASSERT_TRUE(run([&] { a2(wb); })) << script;
    EXPECT_EQ(text(30, 2, 46), kPromptRow) << script;
    EXPECT_EQ(work(37, 4, 4), " 3bc") << script;
  }
  // The last script chose COM1, so the port holds that word and not the 2F8 set before the run.
  EXPECT_EQ(wb.port, 0x3F8);
}

// Bit 0 of AUTO marks a choice by hand. The automatic side clears it and keeps the other bits, so
// 5 becomes 4, 7 becomes 6 and 6 stays 6. A digit typed at this first question is no menu choice:
// '1' also takes LPT1.
TEST_F(ConnectionScreen, AnyKeyButETakesLpt1AndClearsOnlyFlag1) {
  struct Case {
    char key;
    int16_t auto_before, auto_after;
  } cases[] = {{'a', 0, 0}, {'A', 1, 0}, {'x', 5, 4}, {'\r', 6, 6}, {'1', 7, 6}};
  bios.poke(0x40, 0x08, 0x3BC);
  for (const Case& c : cases) {
    wb.port = 0x2F8;
    wb.pname = "earlier";
    wb.AUTO = c.auto_before;
    keys.type(std::string{c.key, '-'});
    ASSERT_TRUE(run([&] { a2(wb); })) << c.key;
    // Two keys, the side and the closing one, must be enough; a third question would stop the run
    // and a skipped one would leave a key over.
    EXPECT_TRUE(all_keys_taken()) << c.key;
    EXPECT_EQ(wb.port, 0x3BC) << c.key;
    EXPECT_STREQ(wb.pname, "[A] LPT1 0x0040,0x0008") << c.key;
    EXPECT_EQ(wb.AUTO, c.auto_after) << c.key;
    EXPECT_EQ(work(2, 2, 13), "[AUTOMATISCH]") << c.key;
    EXPECT_EQ(work_attr(2, 2), kRedOnBlue) << c.key;
    EXPECT_EQ(work_attr(14, 2), kRedOnBlue) << c.key;
    EXPECT_EQ(work_attr(2, 6), kWhiteOnBlue) << c.key;
  }
}

// A digit from 1 to 6 copies the word of its row into the port and sets bit 0 of AUTO without
// touching the others, so 4 becomes 5. Key 6 does the same with the keyboard state word, here
// 0x20.
TEST_F(ConnectionScreen, EThenADigitTakesThatWordAndMarksItsLabel) {
  fill_bios();
  struct Case {
    char side, key;
    int row;
    int16_t port;
    const char* name;
  } cases[] = {
      {'E', '1', 8, 0x278, "[1] LPT2 0x0040,0x000A"},
      {'e', '2', 10, 0x3F8, "[2] COM1 0x0040,0x0000"},
      {'E', '3', 11, 0x2F8, "[3] COM2 0x0040,0x0002"},
      {'e', '4', 12, 0x3E8, "[4] COM3 0x0040,0x0004"},
      {'E', '5', 13, 0x2E8, "[5] COM4 0x0040,0x0006"},
      {'E', '6', 15, 0x20, "[6] TASTATURZUSTAND 0x0040,0x0017"},
  };
  const int label_rows[] = {8, 10, 11, 12, 13, 15};
  for (const Case& c : cases) {
    wb.AUTO = 4;
    keys.type(std::string{c.side, c.key, '-'});
    ASSERT_TRUE(run([&] { a2(wb); })) << c.key;
    EXPECT_TRUE(all_keys_taken()) << c.key;
    EXPECT_EQ(wb.port, c.port) << c.key;
    EXPECT_STREQ(wb.pname, c.name) << c.key;
    EXPECT_EQ(wb.AUTO, 5) << c.key;
    EXPECT_EQ(work(2, 6, 12), "[EINSTELLEN]") << c.key;
    EXPECT_EQ(work_attr(2, 6), kRedOnBlue) << c.key;
    EXPECT_EQ(work_attr(2, 2), kWhiteOnBlue) << c.key;
    EXPECT_EQ(work(3, c.row, 3), (std::string{'[', c.key, ']'})) << c.key;
    // Both brackets of every label are checked, so a mark on a second label or one kept from the
    // case before would show.
    for (int row : label_rows) {
      EXPECT_EQ(work_attr(3, row), row == c.row ? kRedOnBlue : kWhiteOnBlue) << c.key << row;
      EXPECT_EQ(work_attr(5, row), row == c.row ? kRedOnBlue : kWhiteOnBlue) << c.key << row;
    }
  }
}

// Any key outside 1 to 6 leaves port and name as they were but still clears bit 0 of AUTO: 3
// becomes 2, and 4 stays 4.
TEST_F(ConnectionScreen, EThenAnotherKeyKeepsThePortAndClearsFlag1) {
  struct Case {
    char key;
    int16_t auto_before, auto_after;
  } cases[] = {{'7', 1, 0}, {'0', 0, 0}, {'a', 7, 6}, {'\r', 3, 2}, {'E', 4, 4}};
  const char* const earlier = "earlier";
  for (const Case& c : cases) {
    wb.port = 0x2F8;
    wb.pname = earlier;
    wb.AUTO = c.auto_before;
    keys.type(std::string{'E', c.key, '-'});
    ASSERT_TRUE(run([&] { a2(wb); })) << c.key;
    EXPECT_TRUE(all_keys_taken()) << c.key;
    EXPECT_EQ(wb.port, 0x2F8) << c.key;
    // This compares the pointers, not the characters, so even a new pointer to an equal text would
    // fail.
    EXPECT_EQ(wb.pname, earlier) << c.key;
    EXPECT_EQ(wb.AUTO, c.auto_after) << c.key;
    EXPECT_EQ(work_attr(2, 6), kRedOnBlue) << c.key;
    for (int row : {8, 10, 11, 12, 13, 15})
      EXPECT_EQ(work_attr(3, row), kWhiteOnBlue) << c.key;
  }
}

// The same workbench goes through the screen twice. E3 turns AUTO from 2 into 3 and selects COM2;
// E9 then takes the flag back to 2 while port and name still describe COM2.
TEST_F(ConnectionScreen, AChoiceByHandStillInUseLosesFlag1ToAnotherKey) {
  wb.AUTO = 2;
  keys.type("E3-");
  ASSERT_TRUE(run([&] { a2(wb); }));
  EXPECT_EQ(wb.AUTO, 3);
  keys.type("E9-");
  ASSERT_TRUE(run([&] { a2(wb); }));
  EXPECT_EQ(wb.AUTO, 2);
  EXPECT_EQ(wb.port, 0x2F8);
  EXPECT_STREQ(wb.pname, "[3] COM2 0x0040,0x0002");
}

// Zero is not refused: the row shows blanks, yet the choice stores port 0 together with the
// entry's name.
TEST_F(ConnectionScreen, AWordOfZeroShowsBlanksAndIsTakenAsPortZero) {
  keys.type("E1-");  // LPT2 is absent on this bench
  ASSERT_TRUE(run([&] { a2(wb); }));
  EXPECT_EQ(work(32, 8, 15), "PORT:         ║");
  EXPECT_EQ(wb.port, 0);
  EXPECT_STREQ(wb.pname, "[1] LPT2 0x0040,0x000A");
}

// Keys for the connection screen while the keyboard state word changes between its waits,
// as it does under a user's fingers.
class ChangingKeys : public platform::HeadlessBackend {
 public:
  // Must be set before the first wait, because calling an empty std::function throws.
  std::function<void()> before_wait;
  void wait_for_key(platform::KeyQueue& queue) override {
    before_wait();
    HeadlessBackend::wait_for_key(queue);
  }
};

// By the second wait the screen has drawn 20 and taken E, and the word changes to 0x62 before the
// 6 arrives. Port 0x62 beside a displayed 20 proves that the word is read again at the choice.
TEST_F(ConnectionScreen, Key6TakesTheKeyboardWordOfTheMomentOfTheChoice) {
  ChangingKeys typing;
  platform::Console screen{typing};
  // The bench has its own console but shares the fixture's bus, so bios.poke reaches the memory it
  // reads.
  Workbench bench{screen, bus};
  int waits = 0;
  bios.poke(0x40, 0x17, 0x20);
  typing.before_wait = [&] {
    if (++waits == 2) bios.poke(0x40, 0x17, 0x62);
  };
  typing.type("E");
  typing.type_at(1, "6");
  typing.type_at(2, "-");
  ASSERT_TRUE(run([&] { a2(bench); }));
  // The fixture's helpers read its own console, so the work area's offset of 29 columns and 4 rows
  // is added by hand here.
  EXPECT_EQ(platform::text_at(screen.screen(), 29 + 37, 4 + 15, 4), "  20");
  EXPECT_EQ(bench.port, 0x62);
  EXPECT_STREQ(bench.pname, "[6] TASTATURZUSTAND 0x0040,0x0017");
}

// The key's leading 0 byte is not E and so selects LPT1, clearing the flag; the scan code 72 that
// follows serves as the closing key.
TEST_F(ConnectionScreen, ACursorKeyAtTheFirstQuestionIsTheASideAndItsScanCodeEndsTheScreen) {
  wb.AUTO = 1;
  wb.port = 0x2F8;
  keys.type_extended(72);
  ASSERT_TRUE(run([&] { a2(wb); }));
  EXPECT_TRUE(all_keys_taken());
  EXPECT_EQ(wb.port, 0x378);
  EXPECT_EQ(wb.AUTO, 0);
  EXPECT_EQ(work_attr(2, 2), kRedOnBlue);
}

TEST_F(ManualPortEntry, AsksForTheWayWithThePortLabelBelow) {
  EXPECT_FALSE(run([&] { portm(wb); }));
  EXPECT_EQ(text(31, 2, 31), "EINGABE [D]EZIMAL     [K]OMPLEX");
  EXPECT_EQ(work(2, 4, 5), "PORT:");
  EXPECT_EQ(work_attr(2, 4), kWhiteOnBlue);
}

// The number is read as signed decimal, so 888 gives 0x378 and -1 is stored as it is. Text that is
// no number keeps the port at 0x2F8, but the name still changes to the manual one.
TEST_F(ManualPortEntry, AnyKeyButKTakesADecimalNumberEchoedAtTheTopLeft) {
  struct Case {
    char key;
    const char* line;
    int16_t port;
  } cases[] = {
      {'d', "888\r", 0x378},  {'D', "632\r", 0x278}, {'x', "956\r", 0x3BC},
      {'\r', "888\r", 0x378}, {'d', "-1\r", -1},     {'d', "zz\r", 0x2F8},  // not a number
  };
  for (const Case& c : cases) {
    // Clears the rest of the previous case's line, so that this case reads its own number.
    con.fflush(stdin);
    wb.port = 0x2F8;
    wb.pname = kNameLpt1;
    wb.AUTO = 0;
    keys.type(std::string{c.key} + c.line);
    ASSERT_TRUE(run([&] { portm(wb); })) << c.line;
    EXPECT_EQ(wb.port, c.port) << c.line;
    EXPECT_STREQ(wb.pname, "EINGESTELLT AUF") << c.line;
    EXPECT_EQ(wb.AUTO, 0) << c.line;
    EXPECT_EQ(text(31, 2, 21), "DEZIMALE PORT EINGABE") << c.line;
    // Cuts off the closing Enter, which leaves no character in the echo.
    const std::string typed(c.line, std::string(c.line).size() - 1);
    EXPECT_EQ(work(1, 1, static_cast<int>(typed.size())), typed) << c.line;
  }
}

// Segment and offset are read as hex, so "10" means 0x10, and the port becomes the word stored at
// that address. 0x1234:0x0010 holds 278 for this test, while 40 and 8 lead to LPT1's entry.
TEST_F(ManualPortEntry, KReadsThePortAtTheTypedSegmentAndOffset) {
  bios.poke(0x1234, 0x0010, 0x0278);
  struct Case {
    char key;
    const char* lines;
    int16_t segment, offset, port;
  } cases[] = {
      {'k', "1234\r10\r", 0x1234, 0x10, 0x278},
      {'K', "1234 10\r", 0x1234, 0x10, 0x278},  // both on one line: no wait for the offset
      {'k', "40\r8\r", 0x40, 0x08, 0x378},
  };
  for (const Case& c : cases) {
    con.fflush(stdin);
    wb.AUTO = 0;
    keys.type(std::string{c.key} + c.lines);
    ASSERT_TRUE(run([&] { portm(wb); })) << c.lines;
    EXPECT_EQ(keys.keys_left(), 0u) << c.lines;
    EXPECT_EQ(wb.segment, c.segment) << c.lines;
    EXPECT_EQ(wb.offset, c.offset) << c.lines;
    EXPECT_EQ(wb.port, c.port) << c.lines;
    EXPECT_STREQ(wb.pname, "EINGESTELLT AUF") << c.lines;
    EXPECT_EQ(wb.AUTO, 0) << c.lines;
    EXPECT_EQ(text(31, 2, 24), "OFFSET ADRESSSE EINGEBEN") << c.lines;
    EXPECT_EQ(work(2, 5, 8), "SEGMENT:") << c.lines;
    EXPECT_EQ(work(2, 6, 7), "OFFSET:") << c.lines;
  }
  // The screen still shows the last case, with each number echoed directly behind its label.
  EXPECT_EQ(work(10, 5, 2), "40");
  EXPECT_EQ(work(9, 6, 1), "8");
}

// "zz" fails the segment read and stays in the input, so the offset read meets the same text and
// fails without waiting for a key. The port is then loaded from the kept address 0x40:0x0A, which
// holds 278.
TEST_F(ManualPortEntry, ASegmentThatIsNotHexKeepsSegmentAndOffsetAndWaitsNoMore) {
  bios.poke(0x40, 0x0A, 0x278);
  wb.segment = 0x40;
  wb.offset = 0x0A;
  keys.type("kzz\r");
  ASSERT_TRUE(run([&] { portm(wb); }));
  EXPECT_EQ(wb.segment, 0x40);
  EXPECT_EQ(wb.offset, 0x0A);
  EXPECT_EQ(wb.port, 0x278);
  EXPECT_STREQ(wb.pname, "EINGESTELLT AUF");
  EXPECT_EQ(work(2, 6, 7), "OFFSET:");  // the offset was asked for, and failed at once
  EXPECT_TRUE(con.has_unread_line());
}

}  // namespace
}  // namespace tavrin
