#include "simbench/netlist/synthesis.hpp"

namespace platform {
namespace {

// What follows synth's choice of the top. synth's fine steps would take a tri-state's enable
// away (its z is any value to them): tribuf before them keeps each as a $_TBUF_, which
// techmap, abc and opt_clean leave alone.
constexpr std::string_view kSteps =
    " -flatten -run :fine; tribuf; synth -run fine:; abc -g AND,OR,XOR,MUX; opt_clean";

}  // namespace

std::string synthesis_script(const std::string& top) {
  std::string script = top.empty() ? "tee -q -a /dev/stdout hierarchy -auto-top; synth -auto-top"
                                   : "synth -top " + top;
  return script.append(kSteps);
}

std::string synthesis_hint(std::string_view design) {
  std::string hint = design.ends_with(".sv")
                         ? "yosys -p 'read_verilog -sv DATEI.sv; synth -auto-top"
                         : "yosys -p 'read_verilog DATEI.v; synth -auto-top";
  return hint.append(kSteps).append("; write_json DATEI.json'");
}

}  // namespace platform
