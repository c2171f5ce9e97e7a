// The circuits the simulated bench can hold, one table: each one's name for --circuit, its
// line in --help and what it makes of its inputs. A new circuit is a value of `Circuit`, an
// entry of the table and its evaluate function, all in circuits.*.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/port/connector.hpp"

namespace platform {

enum class Circuit { adder, adder_bcd, workbench, speed, none };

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

struct CircuitEntry {
  Circuit circuit;
  const char* name;  // as --circuit takes it
  const char* help;  // one line for --help, at most 47 characters
  CircuitOutputs (*evaluate)(const CircuitInputs& in);
};

std::span<const CircuitEntry> circuits();
const CircuitEntry& circuit_entry(Circuit circuit);

std::optional<Circuit> parse_circuit(std::string_view name);
const char* circuit_name(Circuit circuit);
// "adder, adder-bcd, workbench, speed oder none", as the refusals list them.
std::string circuit_names();

}  // namespace platform
