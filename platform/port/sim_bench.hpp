// The simulated bench: a parallel port with one circuit plugged in, so every program runs and
// answers on a machine without the hardware, and tests can set pin levels exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/port/circuits.hpp"
#include "platform/port/port_backend.hpp"

namespace platform {

class SimBench : public PortBackend {
 public:
  static constexpr uint16_t kBase = 0x378;

  // `now_ms` is the console's clock; a circuit that changes by itself (speed) follows it.
  SimBench(Circuit circuit, std::function<uint64_t()> now_ms);

  uint8_t read(Reg reg) override;
  void write(Reg reg, uint8_t value) override;

  // Holds DB-25 signal pin 1..17 at a level whatever the latches and the circuit do
  // (--fault, and the tests' way of setting levels).
  void hold_pin(int pin, bool level);
  void release_pin(int pin);
  // Crosses the wires of two of the circuit's answer pins (10-17): each shows what the
  // circuit puts on the other. False, and nothing changed, for any other pair.
  bool swap_pins(int p, int q);
  static bool swappable(int pin) { return pin >= 10 && pin <= 17; }

  // The electrical level of signal pin 1..17 as it is now.
  bool pin_level(int pin) const;
  uint8_t data_latch() const { return data_latch_; }
  uint8_t control_latch() const { return control_latch_; }
  Circuit circuit() const { return circuit_; }

 private:
  struct Levels;
  Levels levels() const;

  Circuit circuit_;
  std::function<uint64_t()> now_ms_;
  uint8_t data_latch_ = 0x00;     // power-on
  uint8_t control_latch_ = 0x04;  // power-on: every control line released high
  std::map<int, bool> held_;
  std::vector<std::pair<int, int>> swapped_;
};

}  // namespace platform
