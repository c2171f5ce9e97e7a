// The check judges what the student sees: one table of readings goes through mervolt's
// answer area on the headless console and through the check's decoder, and both must tell
// the same picture and the same verdict.
#include "trainer/check_wiring.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/trainer/trainer_fixture.hpp"

namespace mervolt {
namespace {

using circuitcheck::Answer;
using circuitcheck::Exercise;
using circuitcheck::Op;
using circuitcheck::Reading;

// A status byte that reads as the answer `value` (Busy inverted by the port).
constexpr uint8_t status_for(int value) {
  return static_cast<uint8_t>(((value << 3) ^ 0x80) | 0x07);
}
// A control byte whose sign code is `code` (Auto Feed inverted by the port).
constexpr uint8_t control_for(int code) {
  return static_cast<uint8_t>((code ^ 1) << 1);
}

class MervoltCheck : public TrainerTest {
 protected:
  // What a student reads in one place of the answer area: the glyph drawn there.
  std::string place_at(int x) {
    const GlyphRows glyph = glyph_at(x, 10);
    if (glyph == GlyphRows{"...", "...", "...", "...", "...", "..."}) return "";
    if (glyph == kMinusRows) return "-";
    if (glyph == kPlusRows) return "+";
    for (int digit = 0; digit <= 9; ++digit)
      if (glyph == kDigitRows[digit]) return std::to_string(digit);
    return "?";
  }
  Answer answer_area() { return {{place_at(29), place_at(35)}}; }

  Answer circuit_on_screen(const Exercise& e, const Reading& r) {
    def(recorded);
    recorded.ZV = e.op == Op::plus ? 2 : 0;
    recorder.registers = {0x00, r.status, r.control};
    holen(recorded);
    return answer_area();
  }
  Answer computed_on_screen(const Exercise& e) {
    def(recorded);
    recorded.ZV = e.op == Op::plus ? 2 : 0;
    holsim(recorded, static_cast<uint8_t>(e.a), static_cast<uint8_t>(e.b));
    return answer_area();
  }
};

TEST_F(MervoltCheck, JudgesEachReadingAsTheAnswerAreaShowsIt) {
  struct Case {
    Exercise exercise;
    Reading reading;
    bool right;  // what a student reading the two answers would say
  } cases[] = {
      {{3, 4, Op::plus}, {status_for(7), control_for(3), 0}, true},    // the circuit has no plus
      {{3, 4, Op::plus}, {status_for(7), control_for(0), 0}, false},   // a minus before the 7
      {{2, 6, Op::minus}, {status_for(4), control_for(0), 0}, true},   // -4
      {{2, 6, Op::minus}, {status_for(4), control_for(3), 0}, false},  // the minus missing
      {{9, 9, Op::plus}, {status_for(8), control_for(1), 0}, true},    // 18
      {{9, 9, Op::plus}, {status_for(18), control_for(1), 0}, false},  // the one, but no digit
      {{0, 1, Op::plus}, {status_for(31), control_for(1), 0}, false},  // a lone one is no 1
      {{0, 1, Op::plus}, {status_for(1), control_for(3), 0}, true},    // 1
      {{5, 5, Op::minus}, {status_for(0), control_for(3), 0}, true},   // 0 with no sign
      {{5, 5, Op::minus}, {status_for(0), control_for(0), 0}, false},  // -0
      {{0, 0, Op::plus}, {status_for(31), control_for(3), 0}, false},  // nothing drawn at all
  };
  const circuitcheck::Wiring& wiring = check_wiring();
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.exercise.a) + op_char(c.exercise.op) +
                             std::to_string(c.exercise.b) + " status " +
                             std::to_string(c.reading.status) + " control " +
                             std::to_string(c.reading.control);
    const Answer circuit = circuit_on_screen(c.exercise, c.reading);
    const Answer computed = computed_on_screen(c.exercise);
    EXPECT_EQ(wiring.shown(c.reading), circuit) << what << ": " << circuit.text();
    EXPECT_EQ(wiring.expected(c.exercise), computed) << what << ": " << computed.text();
    EXPECT_EQ(wiring.agrees(wiring.shown(c.reading), wiring.expected(c.exercise)), c.right) << what;
  }
}

}  // namespace
}  // namespace mervolt
