// A netlist on the simulated bench: evaluated at every look at the pins, as the built-in
// circuits are, its flip-flops taking their D on the edges of their clocks.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "simbench/circuit_io.hpp"
#include "simbench/netlist/netlist.hpp"

namespace platform {

class NetlistCircuit {
 public:
  explicit NetlistCircuit(std::shared_ptr<const Netlist> netlist);

  // What the circuit puts on the pins, given the levels the PC and the faults give them
  // (indexed by pin). Not const: a flip-flop sees an edge when its clock differs from the
  // level it saw the last time.
  CircuitOutputs evaluate(const std::array<bool, kLastSignalPin + 1>& pins);
  // True for a circuit with flip-flops: what it shows depends on what it saw before.
  bool remembers() const { return !netlist_->flip_flops.empty(); }
  const Netlist& netlist() const { return *netlist_; }

 private:
  void run_gates();
  bool clock_flip_flops();  // true when a flip-flop changed

  std::shared_ptr<const Netlist> netlist_;
  std::vector<uint8_t> net_;
  std::vector<uint8_t> last_clock_;
  std::vector<uint8_t> next_q_;
  bool clocks_seen_ = false;  // the first look sees levels, no edges
};

}  // namespace platform
