#include "simbench/netlist/netlist_circuit.hpp"

#include <utility>

#include "platform/port/connector.hpp"

namespace platform {

NetlistCircuit::NetlistCircuit(std::shared_ptr<const Netlist> netlist)
    : netlist_(std::move(netlist)),
      net_(netlist_->net_count, 0),
      last_clock_(netlist_->flip_flops.size(), 0),
      next_q_(netlist_->flip_flops.size(), 0) {
  net_[kHigh] = 1;
  for (const FlipFlop& flop : netlist_->flip_flops)
    net_[flop.q] = flop.initial;
}

void NetlistCircuit::run_gates() {
  uint8_t* v = net_.data();
  for (const Gate& g : netlist_->gates) {
    switch (g.kind) {
      case GateKind::and_gate:
        v[g.y] = v[g.a] & v[g.b];
        break;
      case GateKind::or_gate:
        v[g.y] = v[g.a] | v[g.b];
        break;
      case GateKind::xor_gate:
        v[g.y] = v[g.a] ^ v[g.b];
        break;
      case GateKind::not_gate:
        v[g.y] = v[g.a] ^ 1;
        break;
      case GateKind::mux:
        v[g.y] = v[g.s] ? v[g.b] : v[g.a];
        break;
    }
  }
}

bool NetlistCircuit::clock_flip_flops() {
  const auto& flops = netlist_->flip_flops;
  for (std::size_t i = 0; i < flops.size(); ++i) {
    const FlipFlop& f = flops[i];
    const bool clock = net_[f.clock] != 0;
    const bool edge = clocks_seen_ && clock != (last_clock_[i] != 0) && clock == f.rising;
    const bool reset = f.reset != kNoNet && (net_[f.reset] != 0) == f.reset_high;
    const bool enabled = f.enable == kNoNet || (net_[f.enable] != 0) == f.enable_high;
    bool q = net_[f.q] != 0;
    switch (f.reset_kind) {
      case FlipFlop::Reset::none:
        if (edge && enabled) q = net_[f.d];
        break;
      case FlipFlop::Reset::async:
        if (reset)
          q = f.reset_value;
        else if (edge && enabled)
          q = net_[f.d];
        break;
      case FlipFlop::Reset::sync:
        if (edge && reset)
          q = f.reset_value;
        else if (edge && enabled)
          q = net_[f.d];
        break;
      case FlipFlop::Reset::sync_if_enabled:
        if (edge && enabled) q = reset ? f.reset_value : net_[f.d] != 0;
        break;
    }
    next_q_[i] = q;
  }
  // All at once, as on one clock edge: a flip-flop takes the D its neighbour had before.
  // The clocks as they were at this edge: a clock that is another flip-flop's Q changes
  // only now, and is seen in the next round.
  for (std::size_t i = 0; i < flops.size(); ++i)
    last_clock_[i] = net_[flops[i].clock];
  bool changed = false;
  for (std::size_t i = 0; i < flops.size(); ++i) {
    changed = changed || net_[flops[i].q] != next_q_[i];
    net_[flops[i].q] = next_q_[i];
  }
  clocks_seen_ = true;
  return changed;
}

CircuitOutputs NetlistCircuit::evaluate(const std::array<bool, kLastSignalPin + 1>& pins) {
  for (const PinInput& input : netlist_->inputs)
    net_[input.net] = pins[input.pin];
  run_gates();
  // A flip-flop clocked by another's output (a ripple counter) sees its edge one round later,
  // so a look takes as many rounds as the longest such chain. Flip-flops that clock each other
  // round a loop are refused when the netlist is read (clock_loops); the bound stays.
  for (std::size_t round = 0; round <= netlist_->flip_flops.size(); ++round) {
    if (!clock_flip_flops()) break;
    run_gates();
  }
  CircuitOutputs out;
  for (const PinOutput& output : netlist_->outputs) {
    // A pin the circuit lets float: as if nothing were plugged in there.
    if (output.net == kNoNet || (output.enable != kNoNet && net_[output.enable] == 0)) continue;
    const bool level = net_[output.net] != 0;
    if (connector::is_status_pin(output.pin))
      out.level[output.pin] = level;
    else
      out.pulled[output.pin] = !level;  // open collector: 0 sinks the line, 1 lets it go
  }
  return out;
}

}  // namespace platform
