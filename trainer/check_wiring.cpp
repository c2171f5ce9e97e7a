// Every exercise of digits 0-9 through mervolt's own exchange: the same bytes out, the same
// reads in the same order, and the answer area's two places as the trainer draws them.
#include "trainer/check_wiring.hpp"

#include <string>

#include "trainer/answer.hpp"

namespace mervolt {
namespace {

using circuitcheck::Answer;
using circuitcheck::Exercise;
using circuitcheck::Op;
using circuitcheck::Reading;

constexpr uint16_t kControlOffset = 2;

int16_t operation(const Exercise& e) {
  return e.op == Op::plus ? kPlus : kMinus;
}

void send(platform::PortBus& bus, uint16_t base, const Exercise& e) {
  bus.outport(base, data_byte(static_cast<uint8_t>(e.a), static_cast<uint8_t>(e.b)));
  bus.outport(static_cast<uint16_t>(base + kControlOffset),
              static_cast<uint16_t>(control_value(operation(e))));
}

// As holen: the status first, then the control register.
Reading read(platform::PortBus& bus, uint16_t base) {
  Reading r;
  circuitcheck::read_status(bus, base, r);
  circuitcheck::read_control(bus, base, r);
  return r;
}

// The sign place holds "-", "+" or the tens' "1"; the units place a digit.
Answer places(const AnswerPicture& picture) {
  static constexpr const char* kSigns[] = {"-", "1", "+"};  // by sign code
  static_assert(kSigns[kMinus][0] == '-' && kSigns[kOne][0] == '1' && kSigns[kPlus][0] == '+');
  return {{picture.sign == kNothing ? "" : kSigns[picture.sign],
           picture.units == kNothing ? "" : std::to_string(picture.units)}};
}

Answer shown(const Reading& r) {
  return places(circuit_picture(units_reading(r.status), sign_reading(r.control)));
}

Answer expected(const Exercise& e) {
  return places(computed_picture(
      compute(static_cast<uint8_t>(e.a), static_cast<uint8_t>(e.b), operation(e))));
}

// Place by place; the circuit has no line for a plus, so the plus the trainer draws for an
// answer of 1-9 stands for the sign place the circuit leaves empty.
bool agrees(const Answer& shown, const Answer& expected) {
  const bool plus_for_empty = expected.places[0] == "+" && shown.places[0].empty();
  return (shown.places[0] == expected.places[0] || plus_for_empty) &&
         shown.places[1] == expected.places[1];
}

}  // namespace

// Pin 17 is the BCD circuit's second sign line: pulled low for an answer of 0-9. The sign
// code takes in control bit 2 as well, so pin 16 is read here too.
const circuitcheck::Wiring& check_wiring() {
  static const circuitcheck::Wiring wiring{.program = "mervolt",
                                           .healthy_circuit = platform::Circuit::adder_bcd,
                                           .largest_operand = 9,
                                           .answer_pins = {10, 11, 12, 13, 14, 15, 16, 17},
                                           .send = send,
                                           .read = read,
                                           .shown = shown,
                                           .expected = expected,
                                           .agrees = agrees};
  return wiring;
}

}  // namespace mervolt
