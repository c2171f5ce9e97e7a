// The cells of Yosys's gate library that the simulated bench evaluates: the simple gates and
// the D flip-flops, known by their type names.
#pragma once

#include <optional>
#include <string_view>

#include "simbench/netlist/netlist.hpp"

namespace platform {

struct GateForm {
  std::string_view type;
  GateKind kind;
  int inputs;  // A, then B, then S
};

std::optional<GateForm> gate_of_type(std::string_view type);

// The flip-flop a type name stands for, its nets still to be connected (enable: kLow where it
// has one, kNoNet where not).
std::optional<FlipFlop> flop_of_type(std::string_view type);

}  // namespace platform
