/*
 * Drives a6, the panel that sends two operands to the port and shows the circuit's answer, with
 * typed keys, then reads back the screen and the port. A script gives in turn the port choice, A,
 * the operation and B; a6 then writes to the port and waits, one more key lets it sample the
 * answer and another ends it. A script that stops at B therefore makes run return false with the
 * panel still on view, while two further keys make it return true. `recorded` works on a port that
 * logs its accesses and answers with values set by the test, `wb` on the simulated circuit.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/support/expected_text.hpp"
#include "tests/workbench/workbench_fixture.hpp"

namespace tavrin {
namespace {

// The high four bits are the background and the low four the text colour: 0x1F is blue (1) behind
// white (15), 0x4F red (4) behind white.
constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kWhiteOnRed = 0x4F;
constexpr uint8_t kLightBlueOnBlue = 0x19;

// Cells that a UTF-8 text takes on the screen.
int cells(const std::string& utf8) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the three bytes of "╔"
  // count as one cell. Expected texts with frame characters need this count, as size() would read
  // too far along the row.
  int n = 0;
  for (unsigned char c : utf8)
    n += (c & 0xC0) != 0x80;
  return n;
}

using testsupport::repeated;

class AdderPanel : public WorkbenchTest {
 protected:
  // Status and control values that the start-up pin map (bits 1-6 on pins 10-15, pins 14
  // and 15 inverted) decodes as this sign, 4-bit value and fifth bit.
  void answer_with(int sign, int v, int fifth) {
    // With (0, 2, 1), v's second bit sets 0x20 and the inverted fifth bit leaves bit 3 clear,
    // which makes 0x20. The sign must be 0 or 1: a 2 would land in bit 7, the place of v's lowest
    // bit.
    recorder.registers[1] = static_cast<uint8_t>(sign << 6 | (v & 1) << 7 | (v >> 1 & 1) << 5 |
                                                 (v >> 2 & 1) << 4 | (fifth ? 0 : 1) << 3);
    // v's top bit travels inverted in bit 1 of the control register, so v = 2 gives 0x02 and v = 9
    // gives 0x00.
    recorder.registers[2] = (v >> 3 & 1) ? 0x00 : 0x02;
  }
  // The result box's bottom border with a text written into it at column 22.
  static std::string border_with(const std::string& text) {
    // The row is 22 cells wide: a corner, nine bars, the text, the bars left of eleven, a corner.
    // The text must be plain ASCII of at most eleven characters, because size() counts bytes.
    return "╚" + repeated("═", 9) + text + repeated("═", 11 - static_cast<int>(text.size())) + "╝";
  }
};

// Without a key the panel stops at its first question, with the title and frame already drawn.
TEST_F(AdderPanel, AsksForThePortUnderTheSendTitle) {
  EXPECT_FALSE(run([&] { a6(wb); }));
  EXPECT_EQ(text(31, 2, 36), "PORT [A]UTOMATISCH     [E]INSTELLEN ");
  EXPECT_EQ(work(2, 2, 16), "FUNKTION: SENDEN");
  EXPECT_EQ(work(2, 4, 6), "PORT: ");
  EXPECT_EQ(work(1, 1, 2), "╔═");
  EXPECT_EQ(work(1, 17, 1), "║");
  EXPECT_EQ(work(46, 18, 1), "╝");
  EXPECT_EQ(work_attr(2, 2), kWhiteOnBlue);
}

// A goes into the high half of the byte and B into the low half: 7 * 16 + 5 = 117 = 0x75. The
// value is written as a word, so its high byte 0x00 lands in the status register before the
// control register gets the 1 for plus.
TEST_F(AdderPanel, SendsSevenPlusFiveAndShowsTheDiagnosticLineBeforeSampling) {
  keys.type("a7+5");
  EXPECT_FALSE(run([&] { a6(recorded); }));
  EXPECT_EQ(recorder.written, (std::array<int, 3>{0x75, 0x00, 0x01}));
  EXPECT_EQ(recorder.log, "wdwswc");  // nothing is read before the key
  EXPECT_EQ(work(6, 6, 37), "A:7 B:5 ZSAB:75 D:117 VZ:1  PORT:378 ");
  EXPECT_EQ(work_attr(6, 6), kWhiteOnBlue);
  // The echoes stand in the red field of the input box.
  EXPECT_EQ(work(5, 3, 37), "╔" + repeated("═", 35) + "╗");
  EXPECT_EQ(work(5, 5, 37), "╚" + repeated("═", 35) + "╝");
  EXPECT_EQ(work(5, 4, 1), "║");
  EXPECT_EQ(work(41, 4, 1), "║");
  EXPECT_EQ(work(15, 4, 10), " 7 + 5  = ");
  // The red field fills the 35 cells between the borders, columns 6 to 40, blanks included.
  for (int x : {6, 16, 18, 20, 23, 40})
    EXPECT_EQ(work_attr(x, 4), kWhiteOnRed) << x;
  EXPECT_EQ(work_attr(5, 4), kWhiteOnBlue);
  EXPECT_EQ(work_attr(41, 4), kWhiteOnBlue);
  EXPECT_EQ(text(31, 2, 32), "Geben Sie Zahl B ein von 0 bis 9");
}

// The set answer is plus, 2 and a fifth bit of 1, which the input box shows as 10 + 2 = 12, while
// the border of the result box carries the bare 2.
TEST_F(AdderPanel, SamplesOnceAfterTheKeyAndShowsPinsFlagsAndLevels) {
  answer_with(0, 2, 1);
  keys.type("a7+5xy");
  ASSERT_TRUE(run([&] { a6(recorded); }));
  EXPECT_EQ(keys.keys_left(), 0u);
  // The writes, then one read per bit: pins 10-13 and 15 a status word each, pins 14, 16
  // and 17 the control register (the byte after it is not the port's).
  EXPECT_EQ(recorder.log, "wdwswcrsrcrsrcrsrcrsrcrcrsrcrcrc");
  const std::string box[] = {
      "╔════════════════════╗", "║╔══════Zahl ═══╗    ║", "║║PIN10        0║VORZ║",
      "║║PIN11        0║BIT1║", "║║PIN12        1║BIT2║", "║║PIN13        0║BIT3║",
      "║║PIN14    N   0║BIT4║", "║║PIN15    N   1║BIT5║", "║╚══════════════╝    ║",
      border_with("2"),
  };
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(work(12, 7 + i, cells(box[i])), box[i]) << 7 + i;
  for (int x : {12, 16, 28, 33})
    EXPECT_EQ(work_attr(x, 9), kLightBlueOnBlue) << x;
  // Red runs from the pin number to the level; the letters PIN before it and the frame stay light
  // blue.
  for (int x : {17, 21, 27})
    EXPECT_EQ(work_attr(x, 14), kWhiteOnRed) << x;
  EXPECT_EQ(work_attr(22, 16), kWhiteOnRed);
  EXPECT_EQ(work_attr(23, 16), kLightBlueOnBlue);
  EXPECT_EQ(work(15, 4, 19), " 7 + 5  =      12  ");
  EXPECT_EQ(work_attr(31, 4), kWhiteOnRed);
  EXPECT_EQ(text(31, 2, 32), "Geben Sie Zahl B ein von 0 bis 9");
}

// The border shows the sign and v alone, but the field also depends on the operands. The same
// answer (1, 5, 1) reads 15 for 8-3 and 5 for 3-8, and a fifth bit of 1 adds ten for 7+5 but not
// for 4+5.
TEST_F(AdderPanel, AnswerTableDecodesSignFifthBitAndOperands) {
  struct Case {
    const char* keys;  // A, operation, B
    int sign, v, fifth;
    const char* border;  // at (22, 16)
    const char* field;   // at (26, 4)
  } cases[] = {
      {"8-3", 1, 5, 1, "-5", "-  15"},   {"3-8", 1, 5, 1, "-5", "-  5"},
      {"4-4", 1, 0, 1, "-0", "-  0"},    {"9-2", 1, 7, 0, "-7", "-  7"},
      {"7+5", 0, 2, 1, "2", "    12"},   {"5+5", 0, 0, 1, "0", "    10"},
      {"3+7", 0, 0, 1, "0", "    10"},   {"4+5", 0, 9, 1, "9", "     9"},
      {"9+9", 0, 8, 0, "8", "     8"},   {"6+9", 0, 15, 0, "15", "     15"},
      {"1-2", 1, 15, 0, "-15", "-  15"},
  };
  for (const Case& c : cases) {
    // The recorder does not calculate, so the answer is set by hand before the keys and need not
    // be the true result of the operands.
    answer_with(c.sign, c.v, c.fifth);
    keys.type(std::string("a") + c.keys + "xy");
    ASSERT_TRUE(run([&] { a6(recorded); })) << c.keys;
    EXPECT_EQ(work(12, 16, 22), border_with(c.border)) << c.keys;
    // Padding to eight cells also checks that no digits of the previous case remain behind a
    // shorter result.
    const std::string field = std::string(c.field) + std::string(8 - cells(c.field), ' ');
    EXPECT_EQ(work(24, 4, 10), "  " + field) << c.keys;
    EXPECT_EQ(work_attr(26, 4), kWhiteOnRed) << c.keys;
  }
}

// Here the answer comes from the simulated adder, which covers the whole path from key to latch to
// decoded result. For 3-8 the latches hold 0x38 and 0, and the panel shows -5.
TEST_F(AdderPanel, TheWorkbenchCircuitAnswersWithTheStartupSettings) {
  struct Case {
    const char* keys;
    uint8_t data, control;
    const char* border;
    const char* field;
  } cases[] = {
      {"7+5", 0x75, 1, "2", "    12"},
      {"5+5", 0x55, 1, "0", "    10"},
      {"3-8", 0x38, 0, "-5", "-  5  "},
      {"2+3", 0x23, 1, "5", "     5"},
  };
  for (const Case& c : cases) {
    keys.type(std::string("a") + c.keys + "xy");
    ASSERT_TRUE(run([&] { a6(wb); })) << c.keys;
    EXPECT_EQ(sim.data_latch(), c.data) << c.keys;
    EXPECT_EQ(sim.control_latch(), c.control) << c.keys;
    EXPECT_EQ(work(26, 4, 6), c.field) << c.keys;
    EXPECT_EQ(work(12, 16, 22), border_with(c.border)) << c.keys;
  }
}

TEST_F(AdderPanel, OnlyPlusSendsControlOne) {
  struct Case {
    char key;
    int control;
  } cases[] = {{'+', 1}, {'-', 0}, {'*', 0}, {'x', 0}, {'=', 0}, {'\r', 0}};
  for (const Case& c : cases) {
    // -1 cannot be a written byte, so a register that a6 leaves alone differs from one that
    // received 0.
    recorder.written = {-1, -1, -1};
    keys.type(std::string{'a', '7', c.key, '5'});
    EXPECT_FALSE(run([&] { a6(recorded); })) << c.key;
    EXPECT_EQ(recorder.written[2], c.control) << c.key;
    EXPECT_EQ(work(6, 6, 37),
              "A:7 B:5 ZSAB:75 D:117 VZ:" + std::to_string(c.control) + "  PORT:378 ")
        << c.key;
    // Enter has no visible character to look for, so its echo is left out.
    if (c.key != '\r') {
      EXPECT_EQ(work(18, 4, 1), std::string{c.key}) << c.key;
    }
  }
}

// An operand is the key's character code minus 48, with no range check. 'a' gives 97 - 48 = 49 =
// 0x31, and 0x31 * 16 + 2 = 0x312 splits into 0x12 for data and 0x03 for the next register. A
// space gives -16, and -16 * 16 + 2 = -254 = 0xFF02.
TEST_F(AdderPanel, AnyKeyIsAnOperandAndCarriesPastTheDataRegister) {
  struct Case {
    const char* keys;  // A, operation, B
    const char* echo;  // from (16, 4)
    const char* line;  // the diagnostic line from (6, 6), wrapping at the window's edge
    int data, after;
  } cases[] = {
      {"a+2", "49+ 2", "A:31 B:2 ZSAB:312 D:786 VZ:1  PORT:378 ", 0x12, 0x03},
      {" -2", "-1- 2", "A:fff0 B:2 ZSAB:ff02 D:-254 VZ:0  PORT:37", 0x02, 0xFF},
  };
  for (const Case& c : cases) {
    keys.type(std::string("a") + c.keys);
    EXPECT_FALSE(run([&] { a6(recorded); })) << c.keys;
    EXPECT_EQ(work(16, 4, 5), c.echo) << c.keys;
    EXPECT_EQ(work(6, 6, cells(c.line)), c.line) << c.keys;
    EXPECT_EQ(recorder.written[0], c.data) << c.keys;
    EXPECT_EQ(recorder.written[1], c.after) << c.keys;
  }
  // The last case's line has 41 cells from column 6 to the edge at 46, so the final digit of 378
  // wraps to the next row.
  EXPECT_EQ(work(1, 7, 1), "8");
  // The space's echo before the operation key overwrites its last digit.
  keys.type("a ");
  EXPECT_FALSE(run([&] { a6(recorded); }));
  EXPECT_EQ(work(16, 4, 3), "-16");
}

// An extended key arrives as a 0 byte followed by its scan code. The 0 answers the port choice and
// is not E; 72 becomes A, 72 - 48 = 24 = 0x18, and 24 * 16 + 5 = 389 = 0x185.
TEST_F(AdderPanel, AnExtendedKeyAtThePortChoiceKeepsThePortAndItsScanCodeIsA) {
  keys.type_extended(72);
  keys.type("+5");
  EXPECT_FALSE(run([&] { a6(recorded); }));
  EXPECT_EQ(recorded.port, 0x378);
  EXPECT_EQ(work(16, 4, 5), "24+ 5");
  EXPECT_EQ(work(6, 6, 39), "A:18 B:5 ZSAB:185 D:389 VZ:1  PORT:378 ");
  EXPECT_EQ(recorder.written, (std::array<int, 3>{0x85, 0x01, 0x01}));
}

// The recorder stands at 0x378, so with the port at 0x2F8 nothing reaches it and the -1 marks
// remain. With 889 = 0x379 everything moves up one register: 0x75 goes to status, its high byte
// 0x00 to control, and the sign's write falls beyond the recorder.
TEST_F(AdderPanel, EAtThePortChoiceTakesTheManualEntryAndOtherKeysKeepThePort) {
  bios.poke(0x40, 0x08, 0x378);
  struct Case {
    const char* choice;
    int16_t before, after;
    const char* name;
    std::array<int, 3> written;
  } cases[] = {
      {"A", 0x2F8, 0x2F8, "[A] LPT1 0x0040,0x0008", {-1, -1, -1}},  // not reloaded
      {"Ed888\r", 0x2F8, 0x378, "EINGESTELLT AUF", {0x75, 0x00, 0x01}},
      {"ek40\r8\r", 0x2F8, 0x378, "EINGESTELLT AUF", {0x75, 0x00, 0x01}},
      {"ed889\r", 0x378, 0x379, "EINGESTELLT AUF", {-1, 0x75, 0x00}},
  };
  for (const Case& c : cases) {
    // Drops what the previous case's typed line may have left unread, which could otherwise answer
    // this case's number entry.
    con.fflush(stdin);
    recorded.port = c.before;
    recorded.pname = kNameLpt1;
    recorder.written = {-1, -1, -1};
    keys.type(std::string(c.choice) + "7+5");
    EXPECT_FALSE(run([&] { a6(recorded); })) << c.choice;
    EXPECT_EQ(recorded.port, c.after) << c.choice;
    EXPECT_STREQ(recorded.pname, c.name) << c.choice;
    EXPECT_EQ(recorder.written, c.written) << c.choice;
    char port_field[8];
    std::snprintf(port_field, sizeof port_field, "%x", static_cast<unsigned>(c.after));
    EXPECT_EQ(work(6, 6, 36), std::string("A:7 B:5 ZSAB:75 D:117 VZ:1  PORT:") + port_field)
        << c.choice;
  }
}

// A typed address two above the base reaches the control register: 7 and 5 land there as
// 0x75, whose bit 5 turns the data lines to input, as the port's hardware does.
TEST_F(AdderPanel, ATypedBasePlusTwoWritesTheControlRegisterAndTurnsTheDataLines) {
  // A known byte in the data latch shows afterwards that the exchange at 890 = 0x37A did not touch
  // it.
  sim.write(platform::Reg::data, 0x5A);
  keys.type("ed890\r7+5");
  EXPECT_FALSE(run([&] { a6(wb); }));
  EXPECT_EQ(wb.port, 0x37A);
  EXPECT_EQ(sim.control_latch(), 0x75);
  EXPECT_EQ(sim.data_latch(), 0x5A);
  EXPECT_EQ(sim.read(platform::Reg::data), 0xFF);  // the lines float: nothing drives them
}

}  // namespace
}  // namespace tavrin
