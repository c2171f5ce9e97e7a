/*
 * Drives a text console against a headless backend and checks what lands in its cells, which keys
 * come back and how often the bell rings. Input is queued on the backend, the console takes it
 * through kbhit, getch or scanf, and output is read back from the screen, so no terminal is
 * needed. Writing calls use window coordinates, while the checks read screen coordinates, both
 * counted from 1. The same console keeps cursor, colours, window and unread input between calls,
 * so the order of calls within a test matters. The formatter is also tested by itself, without a
 * screen.
 */
#include "platform/console/console.hpp"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "platform/console/format.hpp"
#include "platform/console/screen_text.hpp"
#include "tests/support/headless_backend.hpp"

namespace platform {
namespace {

// con holds on to keys, so keys must stay declared first: members are built in declaration order
// and destroyed in reverse.
class ConsoleTest : public ::testing::Test {
 protected:
  std::string text(int x, int y, int length) { return text_at(con.screen(), x, y, length); }
  // The attribute's high four bits are the background and the low four the foreground, so 0x1F is
  // white (15) on blue (1).
  uint8_t attr(int x, int y) { return con.cell(x, y).attr; }

  HeadlessBackend keys;
  Console con{keys};
};

TEST_F(ConsoleTest, StartsLightGreyOnBlackInEightyColumns) {
  EXPECT_EQ(con.width(), 80);
  EXPECT_EQ(attr(1, 1), 0x07);
  EXPECT_EQ(attr(80, 25), 0x07);
  con.textmode(BW40);
  EXPECT_EQ(con.width(), 40);
  EXPECT_EQ(con.mode(), BW40);
}

TEST_F(ConsoleTest, TextmodeClearsAndRestoresStartColours) {
  con.textcolor(12);
  con.textbackground(1);
  con.window(5, 5, 10, 10);
  con.cprintf("abc");
  con.textmode(BW80);
  EXPECT_EQ(text(5, 5, 3), "   ");
  // An x at screen cell (1,1) in 0x07 shows that window, cursor and colours were all reset; with
  // the old window it would land at (5,5) or beyond.
  con.cprintf("x");
  EXPECT_EQ(con.cell(1, 1).ch, 'x');
  EXPECT_EQ(attr(1, 1), 0x07);
}

TEST_F(ConsoleTest, CprintfWrapsAtTheWindowEdgeAndScrollsTheWindow) {
  con.window(3, 3, 6, 4);  // 4 columns, 2 rows
  con.textcolor(15);
  con.textbackground(1);
  con.clrscr();
  con.cprintf("abcdefgh");  // fills both rows; the last cell written scrolls at once
  EXPECT_EQ(text(3, 3, 4), "efgh");
  EXPECT_EQ(text(3, 4, 4), "    ");
  EXPECT_EQ(attr(3, 4), 0x1F);
  // wherex and wherey count within the window: after the scroll the cursor stands at its column 1,
  // row 2, which is screen cell (3,4).
  EXPECT_EQ(con.wherex(), 1);
  EXPECT_EQ(con.wherey(), 2);
  EXPECT_EQ(text(2, 3, 1), " ");  // nothing outside the window
  EXPECT_EQ(attr(7, 3), 0x07);
}

TEST_F(ConsoleTest, CprintfControlCodes) {
  con.window(10, 10, 20, 12);
  // Column 3, row 1 of a window starting at (10,10) is screen cell (12,10). After "ab" the column
  // is 14, where "\n" leaves it one row lower.
  con.gotoxy(3, 1);
  con.cprintf("ab\ncd\rXY\a");
  EXPECT_EQ(text(12, 10, 2), "ab");
  EXPECT_EQ(text(14, 11, 2), "cd");  // "\n" keeps the column
  EXPECT_EQ(text(10, 11, 2), "XY");  // "\r" goes to the first column
  EXPECT_EQ(keys.bells(), 1);
}

TEST_F(ConsoleTest, ScrolledStatusLineLeavesItsLastBlankOnANewBottomRow) {
  con.textcolor(15);
  con.textbackground(1);
  con.clrscr();
  con.gotoxy(1, 24);
  con.cprintf("%s", "fill");
  con.gotoxy(1, 25);
  // The 80th x fills the last cell and scrolls at once: "fill" moves from row 24 to 23 and the x's
  // from 25 to 24. The 81st character, the blank, then falls on the new row 25.
  con.cprintf("%s", (std::string(80, 'x') + " ").c_str());
  EXPECT_EQ(text(1, 23, 4), "fill");
  EXPECT_EQ(row_text(con.screen(), 24), std::string(80, 'x'));
  EXPECT_EQ(row_text(con.screen(), 25), std::string(80, ' '));
  EXPECT_EQ(attr(80, 25), 0x1F);
}

TEST_F(ConsoleTest, PrintfKeepsCellColoursAndIgnoresTheWindow) {
  con.window(1, 1, 10, 5);
  con.textbackground(4);
  con.clrscr();
  // The current background now differs from the cells' own, so a printf that applied current
  // colours would give 0x17 at (9,1) instead of the 0x47 left by clrscr.
  con.textbackground(1);
  con.gotoxy(9, 1);
  con.printf("abcd");  // runs past the window's edge: printf wraps only at the screen's
  EXPECT_EQ(text(9, 1, 4), "abcd");
  EXPECT_EQ(attr(9, 1), 0x47);
  EXPECT_EQ(attr(11, 1), 0x07);
  // Unlike cprintf, printf takes "\n" to the first column as well, so z lands at (1,2).
  con.printf("\nz");
  EXPECT_EQ(con.cell(1, 2).ch, 'z');
}

TEST_F(ConsoleTest, PrintfWrapsAtTheScreenEdgeAndScrollsTheWholeScreen) {
  con.gotoxy(1, 1);
  con.printf("top");
  con.window(1, 5, 80, 25);
  con.gotoxy(5, 21);  // screen row 25, column 5
  // The 76 y's fill columns 5 to 80 of row 25 and force the scroll; "zz" starts the new bottom
  // row. Row 1 lies above the window, so its blanking shows that the whole screen moved.
  con.printf("%s", (std::string(80 - 4, 'y') + "zz").c_str());
  EXPECT_EQ(text(1, 1, 3), "   ");  // row 1 scrolled away
  EXPECT_EQ(text(77, 24, 4), "yyyy");
  EXPECT_EQ(text(1, 25, 2), "zz");
}

TEST_F(ConsoleTest, WindowAndGotoxyIgnoreRectanglesAndTargetsOutside) {
  con.window(10, 10, 20, 15);
  con.window(30, 5, 20, 10);  // inverted
  con.window(1, 1, 81, 25);   // off-screen
  // The window is 11 columns wide (10 to 20), so column 12 is one too many and the cursor stays at
  // the window's first cell.
  con.gotoxy(12, 1);          // beyond the right edge of the window
  con.cprintf("a");
  EXPECT_EQ(con.cell(10, 10).ch, 'a');
  con.textmode(BW40);
  con.window(1, 1, 80, 25);  // wider than a 40-column screen
  // Row 24 rather than 25, because a character written to the window's last cell scrolls at once
  // and would not stay where it was put.
  con.gotoxy(40, 24);
  con.cprintf("b");
  EXPECT_EQ(con.cell(40, 24).ch, 'b');
}

TEST_F(ConsoleTest, BackgroundIsTakenModuloEight) {
  struct Case {
    int requested, shown;
  } cases[] = {{1, 1}, {9, 1}, {14, 6}, {15, 7}, {7, 7}};
  // Only the low three bits count: 14 is 8 + 6 and shows 6, so the attribute's top bit stays
  // clear.
  for (const Case& c : cases) {
    con.textbackground(c.requested);
    EXPECT_EQ(con.attribute() >> 4, c.shown) << c.requested;
  }
}

TEST_F(ConsoleTest, FormatsFollowSixteenBitConversions) {
  const int16_t minus16 = -16, zero = 0, ff02 = static_cast<int16_t>(0xFF02);
  // With precision 0 a zero prints no digits, leaving just the padding of 2, 3 and 4 blanks.
  // 0xFF02 prints as ff02 with %x and as -254 with %d, since 0xFF02 - 0x10000 = -254.
  con.cprintf("%2.d|%3.d|%4.d|%x|%x|%d|%2.d|[[%d]]", zero, zero, zero, minus16, ff02, ff02, 7,
              zero);
  EXPECT_EQ(text(1, 1, 35), "  |   |    |fff0|ff02|-254| 7|[[0]]");
}

// The formatter without the compiler's format check, for what a program never hands it.
std::string unchecked(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = vformat_cp437(format, args);
  va_end(args);
  return out;
}

// C's conversions, with every int narrowed to 16 bits as on the PC; a negative '*' precision is
// none, a negative '*' width left-justifies; what C does not know is kept as written.
TEST(Format, ConversionsAreCsWithSixteenBitInts) {
  const char* const none = nullptr;
  // Stays -1 unless %n writes through its pointer, which is checked after the table.
  int written = -1;
  // Building the table already runs the formatter. Narrowing gives 40000 - 65536 = -25536 for %d
  // and 200 - 256 = -56 for %hhd. In the last row the unknown %*y still takes its argument, giving
  // %3y, and a lone % at the end is dropped.
  struct Case {
    std::string formatted;
    const char* expected;
  } cases[] = {
      {format_cp437("%d", 40000), "-25536"},
      {format_cp437("%i", 65536 + 7), "7"},
      {format_cp437("%u", 40000), "40000"},
      {format_cp437("%x", 0x12345), "2345"},
#ifdef __clang__  // clang wants a char for %hh; the int is the point: %hh narrows it, as in C
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat"
#endif
      {format_cp437("%hhd", 200), "-56"},
      {format_cp437("%hhx", 0x1FF), "ff"},
#ifdef __clang__
#pragma clang diagnostic pop
#endif
      {format_cp437("%ld", 40000L), "40000"},
      {format_cp437("[%.*d]", -1, 0), "[0]"},
      {format_cp437("[%.*d]", 0, 0), "[]"},
      {format_cp437("[%5.*d]", -3, 42), "[   42]"},
      {format_cp437("[%.*s]", -2, "abc"), "[abc]"},
      {format_cp437("[%.*s]", 2, "abc"), "[ab]"},
      {format_cp437("%lx|%llx|%lld", 0x12345L, 0x123456789ULL, -(1LL << 40)),
       "12345|123456789|-1099511627776"},
      {format_cp437("[%*d|%.3d|%5.2s]", -4, 7, 7, "abc"), "[7   |007|   ab]"},
      {format_cp437("[%+05d|% d|%#x|%-3c|%3c]", 42, 7, 255, 'a', 'b'), "[+0042| 7|0xff|a  |  b]"},
      {format_cp437("%.2f|%g|%p", 3.14159, 0.5, reinterpret_cast<void*>(0x1234)),
       "3.14|0.5|0x1234"},
      {format_cp437("ä%s|100%%", "ö"), "\x84\x94|100%"},
      {format_cp437("a%nb%d", &written, 5), "ab5"},  // %n takes its pointer, writes nothing
      {unchecked("%s|[%*y]50%", none, 3), "(null)|[%3y]50"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.formatted, c.expected);
  EXPECT_EQ(written, -1);
}

TEST_F(ConsoleTest, CharacterCodeZeroPutsCodeZeroInTheCell) {
  const char* format = "%1.c|%c|";  // a precision with %c, as the pin rows are written
  // The formatted text must carry its length: read as a C string it would end at the leading 0.
  // Cells 1 to 4 are filled, so the cursor ends in column 5.
  con.cprintf(format, 0, 'N');
  EXPECT_EQ(con.cell(1, 1).ch, 0);
  EXPECT_EQ(text(2, 1, 3), "|N|");
  EXPECT_EQ(con.wherex(), 5);
}

TEST_F(ConsoleTest, BoxCharactersBecomeCodePage437) {
  // Each of these characters is three bytes in UTF-8 but must take one cell.
  con.cprintf("╔═╗▒█");
  const uint8_t expected[] = {0xC9, 0xCD, 0xBB, 0xB1, 0xDB};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(con.cell(1 + i, 1).ch, expected[i]);
}

TEST_F(ConsoleTest, GetchTakesOneByteAtATime) {
  keys.type_extended(72);
  keys.type("a");
  EXPECT_TRUE(con.kbhit());
  EXPECT_EQ(con.getch(), 0);
  EXPECT_EQ(con.getch(), 72);
  EXPECT_EQ(con.getch(), 'a');
  EXPECT_FALSE(con.kbhit());
  // With no input left the headless backend cannot wait for a key, so getch throws instead of
  // hanging.
  EXPECT_THROW(con.getch(), InputExhausted);
}

TEST_F(ConsoleTest, DelayAdvancesTheClockAndKeysArriveOnTime) {
  keys.type_at(250, "k");
  con.delay(100);
  EXPECT_FALSE(con.kbhit());
  // The clock reaches 300, past the key's 250.
  con.delay(200);
  EXPECT_TRUE(con.kbhit());
  EXPECT_EQ(con.now_ms(), 300u);
}

// Distinct letters, so that the keys read back show which were kept.
std::string letters(std::size_t count, char first = 'A') {
  std::string text;
  // The alphabet repeats after 26 letters, more than the 15 keys the queue holds, so kept keys
  // stay distinct.
  for (std::size_t i = 0; i < count; ++i)
    text += static_cast<char>(first + i % 26);
  return text;
}

// The explicit length 2 keeps the leading 0 byte, which would otherwise end the string. 'H' is
// scan code 72 and 'P' is 80.
const std::string kUp("\0H", 2), kDown("\0P", 2);

TEST(ConsoleKeys, TheQueueHoldsFifteenKeysAndRingsOncePerBurstOfDroppedOnes) {
  // In the fourth case 17 letters ring once for P and Q. Reading A frees one place, x takes it,
  // and y is dropped silently because the burst goes on. In the fifth, reading all 15 empties the
  // queue, so the next overflow rings again.
  struct Case {
    const char* name;
    std::string typed;     // all at once
    int read;              // key codes getch takes before the rest is typed
    std::string then;      // all at once after those
    std::string expected;  // what getch reads after that, until no key is left
    int bells;
  } cases[] = {
      {"a paste: the first 15 kept", letters(300), 0, "", letters(15), 1},
      {"15 fit without a bell", letters(15), 0, "", letters(15), 0},
      {"an extended key is one key; one that does not fit goes whole",
       letters(14) + kUp + kDown + "x", 0, "", letters(14) + kUp, 1},
      {"a key read makes room for one, in the same burst", letters(17), 1, "xy",
       letters(15).substr(1) + "x", 1},
      {"the burst ends once every waiting key is read", letters(16), 15, letters(16, 'a'),
       letters(15, 'a'), 2},
      {"reading an extended key's 0 frees its place, its scan code still to come",
       kUp + letters(15), 1, "xy", "H" + letters(14) + "x", 1},
  };
  for (const Case& c : cases) {
    HeadlessBackend typing;
    Console console(typing);
    typing.type(c.typed);
    for (int i = 0; i < c.read; ++i)
      console.getch();
    typing.type(c.then);
    std::string read;
    // kbhit guards each getch, which would throw on an empty queue.
    while (console.kbhit())
      read += static_cast<char>(console.getch());
    EXPECT_EQ(read, c.expected) << c.name;
    EXPECT_EQ(typing.bells(), c.bells) << c.name;
  }
}

TEST_F(ConsoleTest, KeysArrivingDuringADelayFindTheSameBound) {
  keys.type_at(10, letters(20));
  con.delay(100);
  EXPECT_EQ(keys.bells(), 1);
  EXPECT_EQ(con.keys_waiting(), 15u);
}

TEST_F(ConsoleTest, KeysTypedOneByOneArriveWholeHoweverMany) {
  const std::string session = letters(20) + kUp + letters(20);
  keys.type_one_by_one(session);
  std::string read;
  // Counts bytes, not keys: the 41 keys give 42 bytes, as the extended one is read in two calls.
  while (read.size() < session.size())
    read += static_cast<char>(con.getch());
  EXPECT_EQ(read, session);
  EXPECT_EQ(keys.bells(), 0);
}

TEST_F(ConsoleTest, ScanfReadsALineWithEchoAndFeedsSeveralCalls) {
  con.window(30, 5, 75, 22);
  con.textbackground(1);
  con.clrscr();
  keys.type("12 0x1f -3\r");
  // One typed line serves all three calls: the first reads and echoes it, the others take what is
  // left. Window position (2,2) is screen cell (31,6).
  int16_t a = 0, b = 0, c = 0;
  con.gotoxy(2, 2);
  EXPECT_EQ(con.scanf("%d", &a), 1);
  EXPECT_EQ(text(31, 6, 10), "12 0x1f -3");
  EXPECT_EQ(attr(31, 6), 0x17);  // the echo keeps the cells' colours
  EXPECT_EQ(con.scanf("%x", &b), 1);
  EXPECT_EQ(con.scanf("%d", &c), 1);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 0x1f);
  EXPECT_EQ(c, -3);
  EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(ConsoleTest, ScanfConvertsIntoSixteenBits) {
  keys.type_one_by_one("888 65535 70000 ffff\r");
  int16_t values[4] = {};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(con.scanf("%d", &values[i]), 1);
  EXPECT_EQ(con.scanf("%x", &values[3]), 1);
  // 888 is 0x378 and fits; 65535 and ffff have all 16 bits set and read as -1; 70000 keeps 70000 -
  // 65536 = 4464.
  EXPECT_EQ(values[0], 0x378);
  EXPECT_EQ(values[1], -1);
  EXPECT_EQ(values[2], static_cast<int16_t>(70000 & 0xFFFF));
  EXPECT_EQ(values[3], -1);
}

TEST_F(ConsoleTest, TextThatDoesNotConvertMakesLaterCallsFailAtOnce) {
  keys.type("zz\r");
  keys.type("5\r");
  int16_t first = 7, second = 8;
  EXPECT_EQ(con.scanf("%x", &first), 0);
  EXPECT_EQ(con.scanf("%x", &second), 0);  // does not wait for the second line
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 8);
  // The two keys are '5' and Enter, still in the queue because the failed "zz" stays in the line
  // buffer. fflush drops that buffer but not the queue, so the next scanf reads 5.
  EXPECT_EQ(con.keys_waiting(), 2u);
  // Dropping the unread text lets the next call read a new line; getch never sees it.
  con.fflush(stdin);
  EXPECT_EQ(con.scanf("%d", &first), 1);
  EXPECT_EQ(first, 5);
}

TEST_F(ConsoleTest, ScanfSkipsBlankLinesAndTakesBackspace) {
  keys.type("\r  \r4");
  // Code 8 is backspace: it removes the 4 before the line is converted, so the result is 9 and not
  // 49.
  keys.type(std::string(1, 8));
  keys.type("9\r");
  int16_t value = 0;
  EXPECT_EQ(con.scanf("%d", &value), 1);
  EXPECT_EQ(value, 9);
}

TEST_F(ConsoleTest, GetchNeverSeesTheLineBuffer) {
  keys.type("1 2\rx");
  int16_t value = 0;
  con.scanf("%d", &value);
  // scanf took the line up to Enter and left " 2" unread; getch reads from the key queue and gets
  // x.
  EXPECT_EQ(con.getch(), 'x');
  EXPECT_TRUE(con.has_unread_line());
}

}  // namespace
}  // namespace platform
