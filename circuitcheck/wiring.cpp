/*
 * Holds the parts that wirings share: listing the exercises, reading the port's registers into a
 * Reading, and getting pin levels and answer text back out. The two register reads each fill only
 * their own fields, so a program's read can call them in the order it needs.
 */
#include "circuitcheck/wiring.hpp"

#include <algorithm>

#include "platform/port/connector.hpp"

namespace circuitcheck {

char op_char(Op op) {
  return op == Op::plus ? '+' : '-';
}

std::string Answer::text() const {
  std::string text;
  bool anything = false;
  for (const std::string& place : places) {
    text += place.empty() ? "_" : place;
    // Tells a partly blank answer from an empty one: places "" and "1" give "_1", while two blank
    // places give "".
    anything = anything || !place.empty();
  }
  return anything ? text : "";
}

bool Wiring::answers_on(int pin) const {
  return std::find(answer_pins.begin(), answer_pins.end(), pin) != answer_pins.end();
}

// Gives 2 * (largest_operand + 1)^2 exercises, so 512 for a largest operand of 15.
std::vector<Exercise> exercises(const Wiring& wiring) {
  std::vector<Exercise> all;
  for (Op op : {Op::plus, Op::minus})
    for (int a = 0; a <= wiring.largest_operand; ++a)
      for (int b = 0; b <= wiring.largest_operand; ++b)
        all.push_back({a, b, op});
  return all;
}

uint16_t port_base(const platform::PortBus& bus) {
  return bus.peek(0x0040, 0x0008);
}

void read_status(platform::PortBus& bus, uint16_t base, Reading& reading) {
  reading.status = static_cast<uint8_t>(bus.inport(static_cast<uint16_t>(base + 1)));
}

void read_control(platform::PortBus& bus, uint16_t base, Reading& reading) {
  const uint16_t word = bus.inport(static_cast<uint16_t>(base + 2));
  // A word of 0xff03 splits into control 0x03 and above_control 0xff.
  reading.control = static_cast<uint8_t>(word);
  reading.above_control = static_cast<uint8_t>(word >> 8);
}

bool pin_level(const Reading& r, int pin) {
  switch (platform::connector::place_of(pin).reg) {
    case platform::Reg::status:
      return platform::connector::level_on(pin, r.status);
    case platform::Reg::control:
      return platform::connector::level_on(pin, r.control);
    case platform::Reg::data:
      break;  // the answer is never read from the data lines
  }
  // For a data pin this false is a placeholder and not a measured level.
  return false;
}

}  // namespace circuitcheck
