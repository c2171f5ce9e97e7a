// What a circuit on the simulated bench sees and shows: the levels at its inputs and what it
// drives, indexed by DB-25 pin. The built-in circuits and a netlist of one's own alike.
#pragma once

#include <array>
#include <cstdint>

#include "platform/port/connector.hpp"

namespace platform {

inline constexpr int kLastSignalPin = connector::kLastSignalPin;

// What a circuit makes of its inputs: the status lines it sets (high where it drives nothing)
// and the open-collector control lines it pulls low; indexed by DB-25 pin.
struct CircuitOutputs {
  std::array<bool, kLastSignalPin + 1> level;
  std::array<bool, kLastSignalPin + 1> pulled{};

  CircuitOutputs() { level.fill(true); }
};

// The circuit's inputs: the levels of data pins 2-9 (bit 0 = pin 2), of pin 1, and the
// console's clock for a circuit that changes by itself; and every signal pin's level as the
// PC and the faults make it, before the circuit drives it, for a circuit of one's own.
struct CircuitInputs {
  uint8_t data;
  bool pin1;
  uint64_t now_ms;
  std::array<bool, kLastSignalPin + 1> pins{};
};

}  // namespace platform
