/*
 * Turns a cell's type name into what the bench can evaluate, by comparing it with two fixed
 * tables. A gate's name must match whole. A flip-flop's is split into prefix, letters and closing
 * underscore, and the letters set the polarities and the reset value. A name that fits no row
 * gives nullopt, so a caller can ask about the next kind of cell.
 */
#include "simbench/netlist/cell_types.hpp"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr std::array kGateForms = {
    GateForm{"$_AND_", GateKind::and_gate, 2}, GateForm{"$_OR_", GateKind::or_gate, 2},
    GateForm{"$_XOR_", GateKind::xor_gate, 2}, GateForm{"$_NOT_", GateKind::not_gate, 1},
    GateForm{"$_MUX_", GateKind::mux, 3},
};

// The flip-flops' type names: a prefix, then one letter each for the clock's edge (P, N), the
// reset's polarity (P, N) and value (0, 1), the enable's polarity (P, N), then "_".
struct FlopForm {
  std::string_view prefix;
  std::size_t letters;
  bool enable;
  FlipFlop::Reset reset;
};

// Rows may share a prefix; the letter count then tells them apart: $_DFF_P_ has no reset,
// $_DFF_PN0_ an asynchronous one.
constexpr std::array kFlopForms = {
    FlopForm{"$_DFF_", 1, false, FlipFlop::Reset::none},
    FlopForm{"$_DFF_", 3, false, FlipFlop::Reset::async},
    FlopForm{"$_DFFE_", 2, true, FlipFlop::Reset::none},
    FlopForm{"$_DFFE_", 4, true, FlipFlop::Reset::async},
    FlopForm{"$_SDFF_", 3, false, FlipFlop::Reset::sync},
    FlopForm{"$_SDFFE_", 4, true, FlipFlop::Reset::sync},
    FlopForm{"$_SDFFCE_", 4, true, FlipFlop::Reset::sync_if_enabled},
};

// `high` is written for a wrong letter too, so it counts only where the result is true.
bool polarity(char letter, bool& high) {
  high = letter == 'P';
  return letter == 'P' || letter == 'N';
}

}  // namespace

std::optional<GateForm> gate_of_type(std::string_view type) {
  const auto gate = std::find_if(kGateForms.begin(), kGateForms.end(),
                                 [&](const GateForm& form) { return form.type == type; });
  if (gate == kGateForms.end()) return std::nullopt;
  return *gate;
}

std::optional<FlipFlop> flop_of_type(std::string_view type) {
  for (const FlopForm& form : kFlopForms) {
    // The exact length, 6 + 1 + 1 = 8 for $_DFF_P_, also keeps every letter index below in range.
    if (!type.starts_with(form.prefix) || !type.ends_with("_") ||
        type.size() != form.prefix.size() + form.letters + 1)
      continue;
    const std::string_view letters = type.substr(form.prefix.size(), form.letters);
    FlipFlop flop{};
    flop.reset_kind = form.reset;
    flop.enable = form.enable ? kLow : kNoNet;  // connected later
    // $_SDFFE_PN1P_ gives a rising clock, a reset active low with value 1, and an enable active
    // high.
    bool ok = polarity(letters[0], flop.rising);
    if (form.reset != FlipFlop::Reset::none) {
      ok = ok && polarity(letters[1], flop.reset_high) && (letters[2] == '0' || letters[2] == '1');
      flop.reset_value = letters[2] == '1';
    }
    // The enable's letter comes last, whether reset letters stand before it or not.
    if (form.enable) ok = ok && polarity(letters.back(), flop.enable_high);
    if (ok) return flop;
  }
  return std::nullopt;
}

bool is_latch_type(std::string_view type) {
  return type.starts_with("$_DLATCH") || type == "$dlatch" || type == "$adlatch" ||
         type == "$dlatchsr";
}

}  // namespace platform
