#include "simbench/sim_bench.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Holds = std::vector<std::pair<int, bool>>;

uint64_t frozen_clock() {
  return 0;
}

struct Reading {
  uint8_t data, status, control;
  bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Reading& r) {
  return os << std::hex << "data 0x" << int{r.data} << " status 0x" << int{r.status}
            << " control 0x" << int{r.control};
}

Reading read_all(SimBench& bench) {
  return {bench.read(Reg::data), bench.read(Reg::status), bench.read(Reg::control)};
}

TEST(SimBench, PowerOnWithNothingPluggedIn) {
  SimBench bench(Circuit::none, frozen_clock);
  EXPECT_EQ(bench.data_latch(), 0x00);
  EXPECT_EQ(bench.control_latch(), 0x04);
  EXPECT_EQ(read_all(bench), (Reading{0x00, 0x7F, 0x04}));
  for (int pin = 1; pin <= 17; ++pin) {
    SCOPED_TRACE(pin);
    bool data_pin = pin >= 2 && pin <= 9;
    EXPECT_EQ(bench.pin_level(pin), !data_pin);
  }
  EXPECT_FALSE(bench.pin_level(18));  // ground
}

struct LatchCase {
  const char* what;
  uint8_t data, control;
  Holds holds;
  Reading expected;
};

TEST(SimBench, LatchesAndHoldsMakeTheRegisters) {
  const LatchCase cases[] = {
      {"data pins follow the latch", 0xA5, 0x04, {}, {0xA5, 0x7F, 0x04}},
      {"held data pins read their level", 0xFF, 0x04, {{2, false}, {9, false}}, {0x7E, 0x7F, 0x04}},
      {"a data pin held high", 0x00, 0x04, {{5, true}}, {0x08, 0x7F, 0x04}},
      {"pin 15 is status bit 3", 0x00, 0x04, {{15, false}}, {0x00, 0x77, 0x04}},
      {"pin 13 is status bit 4", 0x00, 0x04, {{13, false}}, {0x00, 0x6F, 0x04}},
      {"pin 12 is status bit 5", 0x00, 0x04, {{12, false}}, {0x00, 0x5F, 0x04}},
      {"pin 10 is status bit 6", 0x00, 0x04, {{10, false}}, {0x00, 0x3F, 0x04}},
      {"pin 11 is status bit 7, inverted", 0x00, 0x04, {{11, false}}, {0x00, 0xFF, 0x04}},
      {"every control line driven low", 0x00, 0x0B, {}, {0x00, 0x7F, 0x0B}},
      {"control bits 4-7 read 0, bit 5 turns the data lines", 0x00, 0xFF, {}, {0xFF, 0x7F, 0x0F}},
      {"only pin 16 driven low", 0x00, 0xD0, {}, {0x00, 0x7F, 0x00}},
      {"bit 5: the data register reads the floating lines", 0xA5, 0x24, {}, {0xFF, 0x7F, 0x04}},
      {"bit 5: a data line pulled low reads low", 0xA5, 0x24, {{3, false}}, {0xFD, 0x7F, 0x04}},
      {"pin 14 held low against a released latch", 0x00, 0x04, {{14, false}}, {0x00, 0x7F, 0x06}},
      {"held high beats a driving latch",
       0x00,
       0x0B,
       {{1, true}, {16, true}, {17, true}},
       {0x00, 0x7F, 0x06}},
  };
  for (const LatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench(Circuit::none, frozen_clock);
    bench.write(Reg::data, c.data);
    bench.write(Reg::control, c.control);
    for (auto [pin, level] : c.holds)
      bench.hold_pin(pin, level);
    EXPECT_EQ(read_all(bench), c.expected);
  }
}

TEST(SimBench, StatusWritesAreIgnored) {
  SimBench bench(Circuit::none, frozen_clock);
  bench.write(Reg::status, 0x00);
  EXPECT_EQ(read_all(bench), (Reading{0x00, 0x7F, 0x04}));
}

struct OperandCase {
  Circuit circuit;
  uint8_t data, control;
  uint8_t status, control_read;
  std::string shown;  // the result as a program decodes the two registers
};

// The adders' 5-bit magnitude on status bits 3..6 and inverted bit 7; the sign as the
// adder program reads it: (control >> 1) ^ 1 == 0 is "+".
std::string show_adder(uint8_t status, uint8_t control) {
  int magnitude = ((status >> 3) & 0x0F) | (((status >> 7) ^ 1) << 4);
  std::string shown((((control >> 1) ^ 1) == 0) ? "+" : "-");
  return shown.append(std::to_string(magnitude));
}

// The BCD adder: units on status bits 3..6; pin 14 low (control bit 1) is a negative
// result, pin 17 low (control bit 3) a result below ten, neither a carry into the tens.
std::string show_adder_bcd(uint8_t status, uint8_t control) {
  int units = (status >> 3) & 0x0F;
  const char* sign = "+1";
  if (control & 0x02)
    sign = "-";
  else if (control & 0x08)
    sign = "+";
  return std::string(sign).append(std::to_string(units));
}

// The workbench board: sign on pin 10, units on pins 11, 12, 13, 14, tens on pin 15.
std::string show_workbench(uint8_t status, uint8_t control) {
  int units = ((status >> 7) & 1) | (((status >> 5) & 1) << 1) | (((status >> 4) & 1) << 2) |
              ((((control >> 1) & 1) ^ 1) << 3);
  bool tens = ((status >> 3) & 1) == 0;
  bool negative = ((status >> 6) & 1) != 0;
  std::string shown(negative ? "-" : "+");
  if (tens) shown += '1';
  return shown.append(std::to_string(units));
}

TEST(SimBench, CircuitsAnswerTheirOperands) {
  // The adders take A on data bits 0-3 and B on bits 4-7, the workbench board the other way
  // round; control bit 0 set (pin 1 low) adds. The workbench runs with pin 16 released.
  const OperandCase cases[] = {
      {Circuit::adder, 0x43, 0x01, 0xBF, 0x03, "+7"},       // 3+4
      {Circuit::adder, 0x72, 0x00, 0xAF, 0x00, "-5"},       // 2-7
      {Circuit::adder, 0x99, 0x01, 0x17, 0x03, "+18"},      // 9+9
      {Circuit::adder_bcd, 0x99, 0x01, 0xC7, 0x01, "+18"},  // 9+9
      {Circuit::adder_bcd, 0x62, 0x00, 0xA7, 0x02, "-4"},   // 2-6
      {Circuit::adder_bcd, 0x53, 0x01, 0xC7, 0x09, "+8"},   // 3+5
      {Circuit::adder_bcd, 0x55, 0x00, 0x87, 0x08, "+0"},   // 5-5
      {Circuit::workbench, 0x75, 0x05, 0x27, 0x07, "+12"},  // 7+5
      {Circuit::workbench, 0x55, 0x05, 0x07, 0x07, "+10"},  // 5+5
      {Circuit::workbench, 0x38, 0x04, 0xDF, 0x06, "-5"},   // 3-8
      {Circuit::workbench, 0x45, 0x05, 0x8F, 0x05, "+9"},   // 4+5
  };
  for (const OperandCase& c : cases) {
    SCOPED_TRACE(testing::Message() << circuit_name(c.circuit) << " expecting " << c.shown);
    SimBench bench(c.circuit, frozen_clock);
    bench.write(Reg::data, c.data);
    bench.write(Reg::control, c.control);
    uint8_t status = bench.read(Reg::status);
    uint8_t control = bench.read(Reg::control);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(control, c.control_read);
    switch (c.circuit) {
      case Circuit::adder:
        EXPECT_EQ(show_adder(status, control), c.shown);
        break;
      case Circuit::adder_bcd:
        EXPECT_EQ(show_adder_bcd(status, control), c.shown);
        break;
      default:
        EXPECT_EQ(show_workbench(status, control), c.shown);
        break;
    }
  }
}

TEST(SimBench, SpeedReadingFollowsTheClock) {
  uint64_t now = 0;
  SimBench bench(Circuit::speed, [&now] { return now; });
  struct TimeCase {
    uint64_t now_ms;
    uint8_t status, control;  // units on pins 15,13,12,10; tens on pins 1,14,16,17
  };
  const TimeCase cases[] = {
      {0, 0x07, 0x0B},               // 00
      {47 * 200 + 199, 0x3F, 0x0F},  // 47, the end of its step
      {99 * 200, 0x4F, 0x02},        // 99
      {100 * 200, 0x07, 0x0B},       // wrapped to 00
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.now_ms);
    now = c.now_ms;
    EXPECT_EQ(bench.read(Reg::status), c.status);
    EXPECT_EQ(bench.read(Reg::control), c.control);
  }
}

// The restless and the late pins run on the bench's microsecond clock, not the console's.
TEST(SimBench, OscillatingPinsToggleEveryTenthOfAMillisecondAnsweringPinsOrInputs) {
  uint64_t now_us = 0;
  SimBench bench(Circuit::adder, frozen_clock, [&now_us] { return now_us; });
  bench.write(Reg::control, 0x01);  // plus; A = B = 0
  bench.oscillate_pin(13);          // an answer pin
  bench.oscillate_pin(2);           // A's bit 0, so the sum's pin 15 follows it
  const struct {
    uint64_t us;
    bool level;
  } cases[] = {{0, false},   {99, false},   {100, true}, {199, true},
               {200, false}, {1050, false}, {1150, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.us);
    now_us = c.us;
    EXPECT_EQ(bench.pin_level(13), c.level);
    EXPECT_EQ(bench.pin_level(15), c.level);
  }
}

TEST(SimBench, ASlowPinFollowsTheCircuitOnlyItsDelayAfterTheInputsLastChanged) {
  uint64_t now_us = 0;
  SimBench bench(Circuit::adder, frozen_clock, [&now_us] { return now_us; });
  EXPECT_FALSE(bench.slow_pin(5, 3)) << "an input pin is not late";
  ASSERT_TRUE(bench.slow_pin(15, 3));
  bench.write(Reg::control, 0x01);  // plus: 0 + 0, pin 15 low
  const struct {
    uint64_t us;
    int data;  // written at `us`, or -1
    bool pin15;
    bool pin13;  // a pin that is not late follows at once
  } cases[] = {
      {1000, 0x01, false, false},  // 1 + 0: pin 15 is to go high
      {3999, -1, false, false},   {4000, -1, true, false},
      {5000, 0x03, true, true},   // 3 + 0: pin 15 stays high, pin 13 rises
      {6000, 0x00, true, false},  // 0 + 0: pin 15 is to fall 3 ms from now
      {8999, -1, true, false},    {9000, -1, false, false},
      {9500, 0x00, false, false},  // the same latch again: nothing changes, nothing waits
      {9600, 0x01, false, false}, {12599, -1, false, false},
      {12600, -1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.us);
    now_us = c.us;
    if (c.data >= 0) bench.write(Reg::data, static_cast<uint8_t>(c.data));
    EXPECT_EQ(bench.pin_level(15), c.pin15);
    EXPECT_EQ(bench.pin_level(13), c.pin13);
  }
}

TEST(SimBench, HoldsOverrideTheCircuit) {
  SimBench bench(Circuit::adder, frozen_clock);
  bench.write(Reg::data, 0x43);
  bench.write(Reg::control, 0x01);
  ASSERT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "+7");

  // An output held: the sign line and the weight-1 line show the hold, not the sum.
  bench.hold_pin(14, true);
  bench.hold_pin(15, false);
  EXPECT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "-6");
  bench.release_pin(14);
  bench.release_pin(15);

  // An input held: the circuit adds what the pins carry, 2+4, and the data register shows it.
  bench.hold_pin(2, false);
  EXPECT_EQ(bench.read(Reg::data), 0x42);
  EXPECT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "+6");

  // Pin 1 held high turns the adder to subtracting, 2-4.
  bench.hold_pin(1, true);
  EXPECT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "-2");
  EXPECT_TRUE(bench.pin_level(1));
  EXPECT_EQ(bench.data_latch(), 0x43);
  EXPECT_EQ(bench.control_latch(), 0x01);
}

// Crossed wires between two answer pins: each shows what the circuit puts on the other; a pin
// crossed with itself or one off the signal pins is refused.
TEST(SimBench, SwappedPinsShowEachOthersLevels) {
  SimBench bench(Circuit::adder, frozen_clock);
  bench.write(Reg::data, 0x21);  // 1 + 2 = 3: pins 15 and 13 high, 12 low
  bench.write(Reg::control, 0x01);
  ASSERT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "+3");
  EXPECT_TRUE(bench.swap_pins(13, 12));
  EXPECT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "+5");
  EXPECT_TRUE(bench.pin_level(12));
  EXPECT_FALSE(bench.pin_level(13));
  for (auto [p, q] : {std::pair{12, 12}, std::pair{0, 10}, std::pair{17, 18}})
    EXPECT_FALSE(bench.swap_pins(p, q)) << p << "," << q;
  bench.hold_pin(12, false);  // a hold still has the last word
  EXPECT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "+1");
}

struct WiringCase {
  const char* what;
  PlantedFaults faults;
  uint8_t data, control;
  uint8_t data_read;
  std::string shown;
  Holds levels{};  // connector pins and the levels they show
};

// Crossed and inverted wires anywhere between the connector and the adder (A on pins 2-5, B on
// pins 6-9, pin 1 low adds): the circuit works on what reaches it, and the PC reads what
// reaches the connector.
TEST(SimBench, CrossedAndInvertedWiresOnAnySignalPin) {
  const WiringCase cases[] = {
      {"crossed inputs 2,3: A's bits 0 and 1 exchanged, 2+3",
       {.swaps = {{2, 3}}},
       0x31,
       0x01,
       0x31,
       "+5",
       {{2, true}, {3, false}}},
      {"inputs crossed twice over, 2,3 then 3,4: connector pin 4 reaches the circuit's pin 2, "
       "so A = 4 arrives as 1, 1+3",
       {.swaps = {{2, 3}, {3, 4}}},
       0x34,
       0x01,
       0x34,
       "+4"},
      {"inv:2: the circuit sees A's bit 0 inverted, 0+3",
       {.inverted = {2}},
       0x31,
       0x01,
       0x31,
       "+3",
       {{2, true}}},
      {"inv:2 twice is a sound wire again", {.inverted = {2, 2}}, 0x31, 0x01, 0x31, "+4"},
      {"inv:15: the sum's bit 0 reads inverted, 1+3 as 5",
       {.inverted = {15}},
       0x31,
       0x01,
       0x31,
       "+5"},
      {"inv:14: the sign reads inverted, 1+3 as -4",
       {.inverted = {14}},
       0x31,
       0x01,
       0x31,
       "-4",
       {{14, true}}},
      {"inv:14: 3-1 as -2", {.inverted = {14}}, 0x13, 0x00, 0x13, "-2", {{14, true}}},
      {"inv:1 with pin 1 low: the adder sees it high and subtracts, 3-1",
       {.inverted = {1}},
       0x13,
       0x01,
       0x13,
       "+2",
       {{1, false}}},
      {"inv:1 with pin 1 released: the adder adds, 3+1, and the inverter pulls the connector low",
       {.inverted = {1}},
       0x13,
       0x00,
       0x13,
       "+4",
       {{1, false}}},
      {"swap:2,15: the circuit's A bit 0 floats high, 1+3; its sum's bit 0 fights the PC's high "
       "on connector pin 2 and wins low; connector 15 floats high",
       {.swaps = {{2, 15}}},
       0x31,
       0x01,
       0x30,
       "+5",
       {{2, false}, {15, true}}},
      {"swap:2,15 with the PC low on pin 2: 1+3 as well",
       {.swaps = {{2, 15}}},
       0x30,
       0x01,
       0x30,
       "+5"},
      {"swap:1,2: the data bit adds or subtracts, pin 1's level is A's bit 0, 0+3",
       {.swaps = {{1, 2}}},
       0x30,
       0x01,
       0x30,
       "+3",
       {{1, false}, {2, false}}},
      {"swap:1,2 with the data bit high: 0-3",
       {.swaps = {{1, 2}}},
       0x31,
       0x01,
       0x31,
       "-3",
       {{1, false}, {2, true}}},
      {"answer pins crossed keep the circuit's inputs: 12,13 reads 1+2 as 5",
       {.swaps = {{12, 13}}},
       0x21,
       0x01,
       0x21,
       "+5"},
  };
  for (const WiringCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench(Circuit::adder, frozen_clock);
    bench.plant(c.faults);
    bench.write(Reg::data, c.data);
    bench.write(Reg::control, c.control);
    EXPECT_EQ(bench.read(Reg::data), c.data_read);
    EXPECT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), c.shown);
    for (auto [pin, level] : c.levels)
      EXPECT_EQ(bench.pin_level(pin), level) << "pin " << pin;
  }
}

TEST(SimBench, AnInverterOnlyOnASignalPin) {
  SimBench bench(Circuit::none, frozen_clock);
  for (int pin : {0, 18, 25})
    EXPECT_FALSE(bench.invert_pin(pin)) << pin;
  EXPECT_TRUE(bench.invert_pin(17));
}

TEST(SimBench, ControlBit5TurnsTheDataLinesAround) {
  SimBench bench(Circuit::adder, frozen_clock);
  bench.write(Reg::data, 0x43);
  bench.write(Reg::control, 0x01);
  ASSERT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "+7");

  // The port lets go of the lines: they float high, and the adder sees 15 + 15.
  bench.write(Reg::control, 0x21);
  EXPECT_EQ(bench.read(Reg::data), 0xFF);
  EXPECT_TRUE(bench.pin_level(2));
  EXPECT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "+30");
  EXPECT_EQ(bench.data_latch(), 0x43);

  // Back to output: the latch drives the lines again.
  bench.write(Reg::control, 0x01);
  EXPECT_EQ(bench.read(Reg::data), 0x43);
  EXPECT_EQ(show_adder(bench.read(Reg::status), bench.read(Reg::control)), "+7");
}

TEST(SimBench, CircuitNamesRoundTrip) {
  for (Circuit c :
       {Circuit::adder, Circuit::adder_bcd, Circuit::workbench, Circuit::speed, Circuit::none}) {
    EXPECT_EQ(parse_circuit(circuit_name(c)), c);
  }
  EXPECT_EQ(parse_circuit("adder-bcd"), Circuit::adder_bcd);
  for (const char* bad : {"", "Adder", "adder ", "adder_bcd", "bcd", "nothing"}) {
    EXPECT_EQ(parse_circuit(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace platform
