#include "platform/port/sim_bench.hpp"

#include "platform/port/connector.hpp"

#include <array>
#include <utility>

namespace platform {

namespace {

constexpr int kFirstPin = 1;
constexpr int kLastPin = kLastSignalPin;
using connector::kControlInverted;
using connector::kControlPins;
using connector::kStatusInverted;
using connector::kStatusPins;
// Status bits 0..2 have no pin behind them and read high.
constexpr uint8_t kStatusUnused = 0x07;

bool bit(unsigned value, int n) {
  return ((value >> n) & 1) != 0;
}

bool valid_pin(int pin) {
  return pin >= kFirstPin && pin <= kLastPin;
}

}  // namespace

struct SimBench::Levels {
  std::array<bool, kLastPin + 1> pin{};  // index = DB-25 pin; 0 unused
};

SimBench::SimBench(Circuit circuit, std::function<uint64_t()> now_ms)
    : circuit_(circuit), now_ms_(std::move(now_ms)) {}

SimBench::Levels SimBench::levels() const {
  Levels l;
  auto apply_hold = [&](int pin) {
    if (auto it = held_.find(pin); it != held_.end()) l.pin[pin] = it->second;
  };

  // The circuit's inputs: the data lines and pin 1 as latch and holds make them. With the
  // port reading, no circuit here drives the data lines, so they float high.
  const bool data_driven = (control_latch_ & kControlDataInput) == 0;
  uint8_t data = 0;
  for (int i = 0; i < 8; ++i) {
    int pin = 2 + i;
    l.pin[pin] = !data_driven || bit(data_latch_, i);  // floating lines read high
    apply_hold(pin);
    if (l.pin[pin]) data |= static_cast<uint8_t>(1 << i);
  }
  bool pin1_in = !bit(control_latch_, 0);
  if (auto it = held_.find(1); it != held_.end()) pin1_in = it->second;

  CircuitOutputs out = circuit_entry(circuit_).evaluate({data, pin1_in, now_ms_ ? now_ms_() : 0});

  for (int pin : kStatusPins)
    l.pin[pin] = out.level[pin];
  // Open collector: a control line is low if either the port or the circuit sinks it.
  for (int i = 0; i < 4; ++i) {
    int pin = kControlPins[i];
    bool latch_level = bit(control_latch_ ^ kControlInverted, i);
    l.pin[pin] = latch_level && !out.pulled[pin];
  }
  for (auto [p, q] : swapped_)
    std::swap(l.pin[p], l.pin[q]);
  for (int pin : kStatusPins)
    apply_hold(pin);
  for (int pin : kControlPins)
    apply_hold(pin);
  return l;
}

uint8_t SimBench::read(Reg reg) {
  Levels l = levels();
  uint8_t value = 0;
  switch (reg) {
    case Reg::data:
      for (int i = 0; i < 8; ++i)
        value |= static_cast<uint8_t>(l.pin[2 + i] << i);
      return value;
    case Reg::status:
      for (int i = 0; i < std::ssize(kStatusPins); ++i) {
        value |= static_cast<uint8_t>(l.pin[kStatusPins[i]] << (3 + i));
      }
      return static_cast<uint8_t>((value | kStatusUnused) ^ kStatusInverted);
    case Reg::control:
      for (int i = 0; i < 4; ++i)
        value |= static_cast<uint8_t>(l.pin[kControlPins[i]] << i);
      return static_cast<uint8_t>(value ^ kControlInverted);
  }
  return kFloatingBus;
}

void SimBench::write(Reg reg, uint8_t value) {
  switch (reg) {
    case Reg::data:
      data_latch_ = value;
      break;
    case Reg::control:
      // Bit 5 sets the data lines' direction; bits 4, 6 and 7 drive nothing on this port.
      control_latch_ = value;
      break;
    case Reg::status:
      break;  // input lines: nothing to latch
  }
}

void SimBench::hold_pin(int pin, bool level) {
  if (valid_pin(pin)) held_[pin] = level;
}

bool SimBench::swap_pins(int p, int q) {
  if (!swappable(p) || !swappable(q) || p == q) return false;
  swapped_.emplace_back(p, q);
  return true;
}

void SimBench::release_pin(int pin) {
  held_.erase(pin);
}

bool SimBench::pin_level(int pin) const {
  // Pins 18..25 are ground.
  if (!valid_pin(pin)) return false;
  return levels().pin[pin];
}

}  // namespace platform
