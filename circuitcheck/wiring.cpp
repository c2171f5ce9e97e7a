#include "circuitcheck/wiring.hpp"

#include <cstdlib>

#include "platform/port/connector.hpp"

namespace circuitcheck {
namespace {

constexpr uint16_t kStatusOffset = 1;
constexpr uint16_t kControlOffset = 2;
using platform::connector::kStatusInverted;

int result_of(const Exercise& e) {
  return e.op == Op::plus ? e.a + e.b : e.a - e.b;
}

// kordane reads the sign first, as the whole word at base + 2, then the answer.
Reading kordane_read(platform::PortBus& bus, uint16_t base) {
  Reading r;
  const uint16_t word = bus.inport(static_cast<uint16_t>(base + kControlOffset));
  r.control = static_cast<uint8_t>(word);
  r.above_control = static_cast<uint8_t>(word >> 8);
  r.status = static_cast<uint8_t>(bus.inport(static_cast<uint16_t>(base + kStatusOffset)));
  return r;
}

// As kordane's read_sign and read_answer: plus only for a word of 2 or 3, the arithmetic
// shift keeping bit 15.
// Built by append: GCC 12 at -O2 warns falsely (-Wrestrict, bug 105329) on "x" + a temporary.
std::string signed_number(bool plus, int magnitude) {
  std::string text = plus ? "+" : "-";
  return text.append(std::to_string(magnitude));
}

std::string kordane_shown(const Reading& r) {
  const auto word = static_cast<int16_t>(r.control | r.above_control << 8);
  const auto sign = static_cast<int16_t>(static_cast<int16_t>(word >> 1) ^ 1);
  const int answer = ((r.status ^ kStatusInverted) >> 3) & 0x1F;
  return signed_number(sign == 0, answer);
}

std::string kordane_expected(const Exercise& e) {
  const int r = result_of(e);
  return signed_number(r >= 0, std::abs(r));
}

// mervolt's holen reads the status byte first, then the control byte.
Reading mervolt_read(platform::PortBus& bus, uint16_t base) {
  Reading r;
  r.status = static_cast<uint8_t>(bus.inport(static_cast<uint16_t>(base + kStatusOffset)));
  const uint16_t word = bus.inport(static_cast<uint16_t>(base + kControlOffset));
  r.control = static_cast<uint8_t>(word);
  r.above_control = static_cast<uint8_t>(word >> 8);
  return r;
}

// As holen: sign code 0 draws the minus, 1 the tens' one, anything else nothing; a units
// value of 10-31 draws no digit.
std::string mervolt_shown(const Reading& r) {
  const int units = static_cast<uint8_t>(r.status ^ kStatusInverted) >> 3;
  const int sign = (r.control >> 1) ^ 1;
  std::string shown = sign == 0 ? "-" : sign == 1 ? "1" : "";
  if (units <= 9) shown += std::to_string(units);
  return shown;
}

// As holsim: a minus and the magnitude, or the tens' one and the units, or the digit alone.
std::string mervolt_expected(const Exercise& e) {
  const int r = result_of(e);
  if (r < 0) return signed_number(false, -r);
  if (r >= 10) return std::string("1").append(std::to_string(r - 10));
  return std::to_string(r);
}

}  // namespace

char op_char(Op op) {
  return op == Op::plus ? '+' : '-';
}

// kordane's sign is the control register as a word: pins 14, 16 and 17 decide it.
const Wiring& kordane_wiring() {
  static const Wiring wiring{
      "kordane",     platform::Circuit::adder, 15, {10, 11, 12, 13, 14, 15, 16, 17}, kordane_read,
      kordane_shown, kordane_expected};
  return wiring;
}

// Pin 17 is the BCD circuit's second sign line: pulled low for an answer of 0-9.
// Both programs' sign codes take in control bit 2 as well, so pin 16 is read here too.
const Wiring& mervolt_wiring() {
  static const Wiring wiring{"mervolt",
                             platform::Circuit::adder_bcd,
                             9,
                             {10, 11, 12, 13, 14, 15, 16, 17},
                             mervolt_read,
                             mervolt_shown,
                             mervolt_expected};
  return wiring;
}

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

void send(platform::PortBus& bus, uint16_t base, const Exercise& e) {
  bus.outport(base, static_cast<uint16_t>(e.b << 4 | e.a));
  bus.outport(static_cast<uint16_t>(base + kControlOffset), e.op == Op::plus ? 1 : 0);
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
  return false;
}

}  // namespace circuitcheck
