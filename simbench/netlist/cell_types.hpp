// The cells of Yosys's gate library that the simulated bench evaluates: the simple gates, the
// D flip-flops and the tri-state buffer, known by their type names; and the latches it refuses.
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

// Y follows A while E is 1 and floats while E is 0; Yosys's tribuf pass keeps it.
inline constexpr std::string_view kTriStateType = "$_TBUF_";

// A latch, fine-grained ($_DLATCH_P_, $_DLATCH_NP0_, ...) or not ($dlatch): what an `always @*`
// makes that leaves a signal without a value in a branch.
bool is_latch_type(std::string_view type);

}  // namespace platform
