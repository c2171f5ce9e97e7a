// Every 4-bit exercise through kordane's own exchange: the same bytes out, the same reads in
// the same order, and the answer row 13 shows beside the computed one.
#include "consolecheck/check_wiring.hpp"

#include <cstdlib>
#include <string>

#include "consolecheck/answer.hpp"

namespace kordane {
namespace {

using circuitcheck::Answer;
using circuitcheck::Exercise;
using circuitcheck::Op;
using circuitcheck::Reading;

constexpr uint16_t kControlOffset = 2;

// The operation as kordane holds it once sent: 1 for plus, 0 for minus.
int16_t operation(const Exercise& e) {
  return control_value(e.op == Op::plus ? '+' : '-');
}

void send(platform::PortBus& bus, uint16_t base, const Exercise& e) {
  bus.outport(
      base, static_cast<uint16_t>(data_byte(static_cast<int16_t>(e.a), static_cast<int16_t>(e.b))));
  bus.outport(static_cast<uint16_t>(base + kControlOffset), static_cast<uint16_t>(operation(e)));
}

// The sign first, as the whole word at base + 2, then the answer.
Reading read(platform::PortBus& bus, uint16_t base) {
  Reading r;
  circuitcheck::read_control(bus, base, r);
  circuitcheck::read_status(bus, base, r);
  return r;
}

// Row 13: the sign at column 39, the number from column 40.
Answer shown(const Reading& r) {
  const auto word = static_cast<uint16_t>(r.control | r.above_control << 8);
  return {{sign_text(sign_code(word)), std::to_string(answer_value(r.status))}};
}

// The computed answer in the same two places: its sign ("+" where it prints none) and its
// magnitude.
Answer expected(const Exercise& e) {
  const int16_t answer =
      computed_answer(static_cast<int16_t>(e.a), operation(e), static_cast<int16_t>(e.b));
  return {{answer < 0 ? "-" : "+", std::to_string(std::abs(answer))}};
}

bool agrees(const Answer& shown, const Answer& expected) {
  return shown == expected;
}

}  // namespace

// The sign reads the control register as a word: pins 14, 16 and 17 decide it.
const circuitcheck::Wiring& check_wiring() {
  static const circuitcheck::Wiring wiring{.program = "kordane",
                                           .healthy_circuit = platform::Circuit::adder,
                                           .largest_operand = 15,
                                           .answer_pins = {10, 11, 12, 13, 14, 15, 16, 17},
                                           .send = send,
                                           .read = read,
                                           .shown = shown,
                                           .expected = expected,
                                           .agrees = agrees};
  return wiring;
}

}  // namespace kordane
