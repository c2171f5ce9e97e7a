#include "circuitcheck/wiring.hpp"

#include <gtest/gtest.h>

#include <string>

namespace circuitcheck {
namespace {

// Status 0xBF is an answer of 7: pins 15, 13 and 12 high, 10 and 11 low (Busy inverted).
TEST(Wiring, DecodesEachReadingAsTheProgramShowsIt) {
  struct Case {
    const Wiring& wiring;
    Reading reading;
    const char* shown;
  } cases[] = {
      {kordane_wiring(), {0xBF, 0x03, 0x00}, "+7"},
      {kordane_wiring(), {0xBF, 0x02, 0x00}, "+7"},
      {kordane_wiring(), {0xBF, 0x00, 0x00}, "-7"},
      {kordane_wiring(), {0xBF, 0x03, 0x01}, "-7"},  // the byte above the control register
      {kordane_wiring(), {0xBF, 0x07, 0x00}, "-7"},  // pin 16 high
      {kordane_wiring(), {0x7F, 0x01, 0x00}, "-31"},
      {mervolt_wiring(), {0xBF, 0x08, 0x00}, "7"},
      {mervolt_wiring(), {0xBF, 0x00, 0x00}, "17"},
      {mervolt_wiring(), {0xBF, 0x02, 0x00}, "-7"},
      {mervolt_wiring(), {0x7F, 0x01, 0x00}, "1"},  // units 31: no digit
      {mervolt_wiring(), {0x7F, 0x08, 0x00}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.wiring.shown(c.reading), c.shown)
        << c.wiring.program << " status " << int{c.reading.status} << " control "
        << int{c.reading.control};
}

TEST(Wiring, ExpectsTheAnswerTheProgramComputes) {
  struct Case {
    const Wiring& wiring;
    Exercise exercise;
    const char* expected;
  } cases[] = {
      {kordane_wiring(), {3, 4, Op::plus}, "+7"},  {kordane_wiring(), {3, 5, Op::minus}, "-2"},
      {kordane_wiring(), {0, 0, Op::minus}, "+0"}, {kordane_wiring(), {15, 15, Op::plus}, "+30"},
      {mervolt_wiring(), {3, 4, Op::plus}, "7"},   {mervolt_wiring(), {9, 9, Op::plus}, "18"},
      {mervolt_wiring(), {2, 6, Op::minus}, "-4"}, {mervolt_wiring(), {0, 0, Op::minus}, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.wiring.expected(c.exercise), c.expected)
        << c.wiring.program << " " << c.exercise.a << op_char(c.exercise.op) << c.exercise.b;
}

TEST(Wiring, ReadsEachAnswerPinThroughThePortsInverters) {
  struct Case {
    int pin;
    Reading high;  // the one register bit that shows the pin high
  } cases[] = {{15, {0x88, 0, 0}},    {13, {0x90, 0, 0}},   {12, {0xA0, 0, 0}},
               {10, {0xC0, 0, 0}},    {11, {0x00, 0, 0}},   {14, {0x80, 0x00, 0}},
               {16, {0x80, 0x06, 0}}, {17, {0x80, 0x02, 0}}};
  const Reading all_low{0x80, 0x0A, 0};
  for (const Case& c : cases) {
    EXPECT_TRUE(pin_level(c.high, c.pin)) << c.pin;
    EXPECT_FALSE(pin_level(all_low, c.pin)) << c.pin;
  }
}

}  // namespace
}  // namespace circuitcheck
