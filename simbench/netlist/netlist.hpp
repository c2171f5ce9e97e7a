// A circuit of one's own: the gate netlist that Yosys writes (write_json), tied to the DB-25
// connector by its port names (p02_d0: "p" and the pin in two digits, the rest free), checked
// and put in the order the simulated bench evaluates it in. Read in steps, as Yosys's own
// frontends and passes go: the JSON into a module (yosys_json), its ports onto the pins
// (connector_rules), its cells into gates and flip-flops (cell_types), the gates in order
// (signal_order), what drives each output pin (output_pins).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Net 0 is always 0 and net 1 always 1: Yosys's constants, and where x and z go.
using Net = uint32_t;
inline constexpr Net kLow = 0;
inline constexpr Net kHigh = 1;
inline constexpr Net kNoNet = UINT32_MAX;

enum class GateKind : uint8_t { and_gate, or_gate, xor_gate, not_gate, mux };

struct Gate {
  GateKind kind;
  Net y;
  Net a;
  Net b = kNoNet;  // the second input; mux: chosen while s is 1
  Net s = kNoNet;  // mux only
};

// Yosys's D flip-flops: $_DFF_P_ and the forms with enable, asynchronous or synchronous reset.
struct FlipFlop {
  enum class Reset : uint8_t {
    none,
    async,           // $_DFF_PP0_: the reset holds Q whatever the clock does
    sync,            // $_SDFF_, $_SDFFE_: on the clock's edge, before the enable
    sync_if_enabled  // $_SDFFCE_: on the clock's edge, only while enabled
  };
  Net clock;
  Net d;
  Net q;
  Net reset = kNoNet;
  Net enable = kNoNet;
  bool rising = true;
  bool reset_high = true;
  bool reset_value = false;
  bool enable_high = true;
  Reset reset_kind = Reset::none;
  bool initial = false;  // the wire's init attribute, else 0
};

struct PinInput {
  int pin;  // 1..17
  Net net;
};

struct PinOutput {
  int pin;  // 1, 10..17
  Net net;  // kNoNet: nothing drives it (x, z, a net without a driver), the pin floats
  std::string port;
  Net enable = kNoNet;  // a tri-state output's: while it is 0 the pin floats
};

struct Netlist {
  std::string module;
  std::string file;  // where it was read from, as the user named it; empty when read from text
  Net net_count = 2;
  std::vector<PinInput> inputs;
  std::vector<PinOutput> outputs;
  std::vector<Gate> gates;  // each gate after the gates that drive its inputs
  std::vector<FlipFlop> flip_flops;
  // What the bench does that the design may not mean (a pin that floats, an input the design
  // drives itself): one German line each, "Hinweis: ...", for standard error at the start.
  std::vector<std::string> warnings;
};

// The largest netlist text read, far above any design a student makes (the adder's netlist is
// some 30 KB); the Verilog given to Yosys is held to it too.
inline constexpr std::size_t kMaxNetlistBytes = 64u << 20;

// The netlist of module `top` in `json`, or with `top` empty of the only module or the one
// Yosys marked as the top. nullopt, with `error` one German line, for anything the bench
// cannot evaluate or the connector cannot take. `design` is the file the netlist was made
// from, if any, so that a refusal gives the command that makes one from such a file.
std::optional<Netlist> read_netlist(std::string_view json, const std::string& top,
                                    std::string& error, std::string_view design = {});

}  // namespace platform
