// The check judges what the student sees: one table of readings goes through kordane's screen
// on the headless console and through the check's decoder, and both must tell the same
// answer and the same verdict.
#include "consolecheck/check_wiring.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/consolecheck/console_check_fixture.hpp"

namespace kordane {
namespace {

using circuitcheck::Exercise;
using circuitcheck::Op;
using circuitcheck::Reading;

// A status byte that reads as the 5-bit answer `value` (Busy inverted by the port).
constexpr uint8_t status_for(int value) {
  return static_cast<uint8_t>(((value << 3) ^ 0x80) | 0x07);
}

struct Seen {
  std::string circuit;   // row 13 from column 39: the circuit's sign and number
  std::string computed;  // after "Die richtige Antwort ist:"
};

std::string trimmed(std::string text) {
  return text.erase(text.find_last_not_of(' ') + 1);
}

Seen run_on_screen(const Exercise& e, const Reading& r) {
  Bench b;
  b.recorder.registers = {0x00, r.status, r.control};
  b.keys.type(std::to_string(e.a) + op_char(e.op) + std::to_string(e.b));
  EXPECT_FALSE(b.run(b.recorded));  // stops at the key wait after the computed answer
  return {trimmed(b.shown(39, 13, 8)), trimmed(b.shown(50, 10, 8))};
}

TEST(KordaneCheck, JudgesEachReadingAsTheScreenShowsIt) {
  struct Case {
    Exercise exercise;
    Reading reading;
  } cases[] = {
      {{3, 4, Op::plus}, {status_for(7), 0x03, 0}},   // right: +7
      {{3, 4, Op::plus}, {status_for(7), 0x01, 0}},   // sign line high: -7
      {{2, 7, Op::minus}, {status_for(5), 0x01, 0}},  // right: -5
      {{2, 7, Op::minus}, {status_for(5), 0x03, 0}},  // +5
      {{9, 9, Op::plus}, {status_for(18), 0x03, 0}},  // right, with pin 11's 16
      {{9, 9, Op::plus}, {status_for(2), 0x03, 0}},   // the 16 lost
      {{0, 0, Op::minus}, {status_for(0), 0x03, 0}},  // right: +0
      {{0, 0, Op::minus}, {status_for(0), 0x01, 0}},  // -0 is no answer of 0
      {{5, 0, Op::plus}, {status_for(5), 0x07, 0}},   // pin 16 high: the word says minus
      {{4, 4, Op::plus}, {status_for(31), 0x05, 0}},  // nothing plugged in
  };
  const circuitcheck::Wiring& wiring = check_wiring();
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.exercise.a) + op_char(c.exercise.op) +
                             std::to_string(c.exercise.b) + " status " +
                             std::to_string(c.reading.status);
    const Seen seen = run_on_screen(c.exercise, c.reading);
    EXPECT_EQ(wiring.shown(c.reading).text(), seen.circuit) << what;
    // The student's verdict from the screen: the same sign and the same number.
    const int computed = std::atoi(seen.computed.c_str());
    std::string computed_row13(computed < 0 ? "-" : "+");
    computed_row13 += std::to_string(std::abs(computed));
    const bool right_on_screen = seen.circuit == computed_row13;
    EXPECT_EQ(wiring.agrees(wiring.shown(c.reading), wiring.expected(c.exercise)), right_on_screen)
        << what << ": screen " << seen.circuit << " against " << seen.computed;
  }
}

}  // namespace
}  // namespace kordane
