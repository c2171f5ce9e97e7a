// The circuits the simulated bench can hold, one table: each one's name for --circuit, its
// line in --help and what it makes of its inputs. A new circuit is a value of `Circuit`, an
// entry of the table and its evaluate function, all in circuits.*.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "simbench/circuit_io.hpp"

namespace platform {

enum class Circuit { adder, adder_bcd, workbench, speed, none };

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
