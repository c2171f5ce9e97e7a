#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/consolecheck/console_check_fixture.hpp"

namespace kordane {
namespace {

using namespace std::string_literals;

constexpr uint8_t kWhiteOnBlue = 0x1F;

constexpr const char* kPromptA = "Geben Sie Zahl A ein von 0 bis 9";
constexpr const char* kPromptV = "Geben Sie + oder - ein          ";
constexpr const char* kPromptB = "Geben Sie Zahl B ein von 0 bis 9";

std::string padded(const std::string& text, int width) {
  return text + std::string(static_cast<std::size_t>(width) - text.size(), ' ');
}

TEST(ConsoleCheckPrompts, EachPromptCoversTheOneBeforeWithTheCursorAtItsStart) {
  struct Case {
    const char* keys;
    const char* prompt;
  } cases[] = {{"", kPromptA}, {"3", kPromptV}, {"3+", kPromptB}};
  for (const Case& c : cases) {
    Bench b;
    b.keys.type(c.keys);
    ASSERT_FALSE(b.run(b.k)) << c.keys;
    EXPECT_EQ(b.shown(1, 1, 33), padded(c.prompt, 33)) << c.keys;
    EXPECT_EQ(b.keys.last_presented().cursor_x, 1) << c.keys;
    EXPECT_EQ(b.keys.last_presented().cursor_y, 1) << c.keys;
    EXPECT_EQ(b.con.mode(), platform::BW80) << c.keys;
    // The whole screen is white on blue, and printf keeps it so under the text.
    const std::pair<int, int> cells[] = {{1, 1}, {32, 1}, {33, 1}, {35, 13}, {80, 25}};
    for (auto [x, y] : cells)
      EXPECT_EQ(b.shown_attr(x, y), kWhiteOnBlue) << c.keys << " at " << x << "," << y;
  }
}

// Each case is typed up to and including the key that holsim waits for, so the run stops
// at the last wait before the port monitor, with the cursor back at (1, 1).
TEST(ConsoleCheckExchange, SendsOnlyAFullEquationAndComputesFromTheValuesAsTheyStand) {
  struct Case {
    std::string keys;
    std::string log;  // port accesses
    int data, control;
    const char* diagnostic;  // at (20, 4)
    const char* row13;       // from column 35; the idle recording port reads as -31
    const char* answer;      // after "Die richtige Antwort ist:"
    int16_t ZE;
  } cases[] = {
      {"3+4k", "wdwswcrcrsrc", 0x43, 0x01, "A:3   B:4  ZSAB:43  VZ:1  PORT:378", "3+4=-31", "7", 7},
      {"2-7k", "wdwswcrcrsrc", 0x72, 0x00, "A:2   B:7  ZSAB:72  VZ:0  PORT:378", "2-7=-31", "-5",
       -5},
      // 'x' stays its code, 120; ZV and ZB are still 0, so 120 - 0.
      {"xk", "", -1, -1, "", "", "120", 120},
      // '*' fails, ZV keeps its code and so counts as plus: 5 + 0.
      {"5*k", "", -1, -1, "", "5", "5", 5},
      // ZV is still the code of '-', not yet 0, so a failed B adds: 7 + 121.
      {"7-yk", "", -1, -1, "", "7-", "128", 128},
      // An extended key: its 0 fails at once, its scan code is holsim's key.
      {"\0H"s, "", -1, -1, "", "", "0", 0},
      {"6+\0H"s, "", -1, -1, "", "6+", "6", 6},
  };
  for (const Case& c : cases) {
    const std::string name = c.row13[0] != 0 ? c.row13 : c.answer;
    Bench b;
    b.keys.type(c.keys);
    ASSERT_FALSE(b.run(b.recorded)) << name;
    EXPECT_EQ(b.keys.keys_left(), 0u) << name;
    EXPECT_EQ(b.keys.last_presented().cursor_x, 1) << name;
    EXPECT_EQ(b.keys.last_presented().cursor_y, 1) << name;
    EXPECT_EQ(b.recorder.log, c.log) << name;
    EXPECT_EQ(b.recorder.written[0], c.data) << name;
    EXPECT_EQ(b.recorder.written[2], c.control) << name;
    EXPECT_EQ(b.shown(1, 4, 80), padded(std::string(19, ' ') + c.diagnostic, 80)) << name;
    EXPECT_EQ(b.shown(30, 13, 20), padded("     "s + c.row13, 20)) << name;
    EXPECT_EQ(b.shown(1, 10, 60),
              padded(std::string(24, ' ') + "Die richtige Antwort ist:" + c.answer, 60))
        << name;
    EXPECT_EQ(b.recorded.ZE, c.ZE) << name;
    // The pauses belong to the reads: none without an exchange.
    const std::vector<int> pauses = c.log.empty() ? std::vector<int>{} : std::vector{1000, 100};
    EXPECT_EQ(b.keys.pauses(), pauses) << name;
  }
}

TEST(ConsoleCheckExchange, HolsimWaitsForAKeyWithTheCursorAfterTheAnswer) {
  Bench b;
  b.keys.type("3+4");
  ASSERT_FALSE(b.run(b.recorded));
  EXPECT_EQ(b.shown(25, 10, 26), "Die richtige Antwort ist:7");
  EXPECT_EQ(b.keys.last_presented().cursor_x, 51);
  EXPECT_EQ(b.keys.last_presented().cursor_y, 10);
  EXPECT_EQ(b.recorder.log, "wdwswcrcrsrc");
}

// The sign is the whole word at port + 2. Through the port at 0x378 its high byte is the
// idle register at 0x37B, always 0; with LPT1 named two below the port (0x376) the word at
// port + 2 is the data register with the status register above it, so the high byte can be
// anything.
TEST(ConsoleCheckSign, PlusExactlyForAWordOfTwoOrThree) {
  struct Case {
    uint16_t lpt1;
    uint8_t data, status, control;
    const char* sign;
    int16_t ZINVZ;
  } cases[] = {
      {0x378, 0, 0x7F, 0x02, "+", 0},
      {0x378, 0, 0x7F, 0x03, "+", 0},
      {0x378, 0, 0x7F, 0x00, "-", 1},
      {0x378, 0, 0x7F, 0x01, "-", 1},
      {0x378, 0, 0x7F, 0x06, "-", 2},
      {0x378, 0, 0x7F, 0x0A, "-", 4},
      {0x378, 0, 0x7F, 0xC2, "-", 0x60},  // a port that reads control bits 6 and 7 as 1
      {0x376, 0x02, 0x00, 0, "+", 0},
      {0x376, 0x03, 0x00, 0, "+", 0},
      {0x376, 0x02, 0x01, 0, "-", 0x80},
      {0x376, 0x03, 0x40, 0, "-", 0x2000},
      // Bit 15 stays through the shift: 0x8003 >> 1 is 0xC001.
      {0x376, 0x03, 0x80, 0, "-", static_cast<int16_t>(0xC000)},
  };
  for (const Case& c : cases) {
    Bench b(c.lpt1);
    b.recorder.registers = {c.data, c.status, c.control};
    b.keys.type("3+4k");
    ASSERT_FALSE(b.run(b.recorded));
    const int word = c.lpt1 == 0x378 ? c.control : c.status << 8 | c.data;
    EXPECT_EQ(b.shown(39, 13, 1), c.sign) << std::hex << word;
    EXPECT_EQ(b.recorded.ZINVZ, c.ZINVZ) << std::hex << word;
  }
}

// The status word's high byte is the control register; the mask keeps status bits 3-7.
TEST(ConsoleCheckAnswer, StatusBitsThreeToSevenWithBusyTurnedBack) {
  struct Case {
    uint8_t status;
    const char* text;  // from column 40
  } cases[] = {
      {0x80, "0 "},  // every input low, Busy's register bit inverted
      {0xBF, "7 "},  // pins 15, 13, 12 high
      {0x07, "16"},  // only pin 11 (Busy) high
      {0xFF, "15"},  // all high but Busy
      {0x78, "31"},  // all five high
      {0xC8, "9 "},  // pins 15 and 10
  };
  for (const Case& c : cases) {
    for (uint8_t control : {0x00, 0x02, 0xFF, 0x80}) {
      Bench b;
      b.recorder.registers = {0, c.status, control};
      b.keys.type("3+4k");
      ASSERT_FALSE(b.run(b.recorded));
      EXPECT_EQ(b.shown(40, 13, 2), c.text) << int{c.status} << " " << int{control};
      EXPECT_EQ(b.recorded.ZIN, std::stoi(c.text)) << int{c.status} << " " << int{control};
    }
  }
}

TEST(ConsoleCheckSimulatedAdder, AHealthyCircuitAnswersBesideTheEquation) {
  struct Case {
    const char* keys;
    uint8_t data, control;
    const char* row13;  // from column 35
    const char* answer;
  } cases[] = {
      {"3+4k", 0x43, 1, "3+4=+7", "7"},   {"2-7k", 0x72, 0, "2-7=-5", "-5"},
      {"9+9k", 0x99, 1, "9+9=+18", "18"}, {"5-5k", 0x55, 0, "5-5=+0", "0"},
      {"0-9k", 0x90, 0, "0-9=-9", "-9"},
  };
  for (const Case& c : cases) {
    Bench b;
    b.keys.type(c.keys);
    ASSERT_FALSE(b.run(b.k)) << c.keys;
    EXPECT_EQ(b.shown(35, 13, 8), padded(c.row13, 8)) << c.keys;
    EXPECT_EQ(b.shown(25, 10, 28), padded("Die richtige Antwort ist:"s + c.answer, 28)) << c.keys;
    EXPECT_EQ(b.sim.data_latch(), c.data) << c.keys;
    EXPECT_EQ(b.sim.control_latch(), c.control) << c.keys;
    EXPECT_EQ(b.shown_attr(35, 13), kWhiteOnBlue) << c.keys;
  }
}

// After the second key the port monitor runs on the registers as the exchange left them;
// its key ends the program with status 0 in 40 columns.
TEST(ConsoleCheckEnd, SecondKeyOpensTheMonitorAndItsKeyEndsWithStatusZero) {
  Bench b;
  b.keys.type("3+4ab");
  b.keys.type_at(1500, "q");
  ASSERT_TRUE(b.run(b.k));
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(b.keys.keys_left(), 0u);
  EXPECT_EQ(b.con.mode(), platform::BW40);
  EXPECT_EQ(b.shown(1, 1, 16), "╔═Bezeichnung══N");
  // Data 0x43 on rows 3-10, pin 1 low and pin 14 pulled low for a sum.
  const char* live[] = {"RZ 0", "B0 1", "B1 1", "B2 0", "B3 0", "B4 0", "B5 0", "B6 1", "B7 0"};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(b.shown(74, 2 + i, 4), live[i]) << 2 + i;
  EXPECT_EQ(b.shown(74, 15, 4), "AZ 0");
  EXPECT_EQ(b.sim.data_latch(), 0x43);
  EXPECT_EQ(b.sim.control_latch(), 0x01);
}

TEST(ConsoleCheckEnd, AFailedKeyStillGoesThroughBothWaitsToTheMonitor) {
  Bench b;
  b.keys.type("xab");
  b.keys.type_at(500, "q");
  ASSERT_TRUE(b.run(b.recorded));
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(b.keys.keys_left(), 0u);
  EXPECT_EQ(b.con.mode(), platform::BW40);
  // Only the monitor's polls read the port; nothing is written.
  EXPECT_EQ(b.recorder.log.substr(0, 2), "rd");
  EXPECT_EQ(b.recorder.log.find('w'), std::string::npos);
  EXPECT_EQ(b.recorder.written, (std::array<int, 3>{-1, -1, -1}));
}

}  // namespace
}  // namespace kordane
