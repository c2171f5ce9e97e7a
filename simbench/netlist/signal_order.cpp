#include "simbench/netlist/signal_order.hpp"

#include <algorithm>
#include <vector>

#include "platform/os/quoted.hpp"

namespace platform {
namespace {

// Each net driven at most once: by an input pin, a gate or a flip-flop.
bool driven_once(const Netlist& netlist, const NetNamer& name_of, std::string& error) {
  std::vector<bool> driven(netlist.net_count, false);
  for (Net net : driven_nets(netlist)) {
    if (driven[net]) {
      error = "das Netz " + in_quotes(name_of(net)) + " wird zweimal getrieben";
      return false;
    }
    driven[net] = true;
  }
  return true;
}

// A net on the loop itself (not one the loop merely feeds), named by the designer if one is:
// from a gate left waiting, back through inputs whose gates wait too, until one comes again.
std::string loop_name(const std::vector<Gate>& gates, const std::vector<int>& driver,
                      const std::vector<int>& waiting, const NetNamer& name_of) {
  int gate = static_cast<int>(
      std::find_if(waiting.begin(), waiting.end(), [](int n) { return n > 0; }) - waiting.begin());
  std::vector<int> seen_at(gates.size(), -1);
  std::vector<int> path;
  while (seen_at[gate] < 0) {
    seen_at[gate] = static_cast<int>(path.size());
    path.push_back(gate);
    for (Net in : {gates[gate].a, gates[gate].b, gates[gate].s})
      if (in != kNoNet && driver[in] >= 0 && waiting[driver[in]] > 0) {
        gate = driver[in];
        break;
      }
  }
  std::string name;
  for (std::size_t i = seen_at[gate]; i < path.size(); ++i) {
    const std::string here = name_of(gates[path[i]].y);
    if (name.empty() || (name.starts_with("$") && !here.starts_with("$"))) name = here;
  }
  return name;
}

// Kahn's order: a gate comes once every gate that drives one of its inputs has come. The
// gates left over lie on a loop.
bool order_gates(std::vector<Gate>& gates, Net net_count, const NetNamer& name_of,
                 std::string& error) {
  std::vector<int> driver(net_count, -1);
  for (std::size_t i = 0; i < gates.size(); ++i)
    driver[gates[i].y] = static_cast<int>(i);
  std::vector<std::vector<int>> readers(gates.size());
  std::vector<int> waiting(gates.size(), 0);
  for (std::size_t i = 0; i < gates.size(); ++i)
    for (Net in : {gates[i].a, gates[i].b, gates[i].s})
      if (in != kNoNet && driver[in] >= 0) {
        readers[driver[in]].push_back(static_cast<int>(i));
        ++waiting[i];
      }
  std::vector<int> order;
  for (std::size_t i = 0; i < gates.size(); ++i)
    if (waiting[i] == 0) order.push_back(static_cast<int>(i));
  for (std::size_t next = 0; next < order.size(); ++next)
    for (int reader : readers[order[next]])
      if (--waiting[reader] == 0) order.push_back(reader);
  if (order.size() != gates.size()) {
    error = "eine kombinatorische Schleife über das Netz " +
            in_quotes(loop_name(gates, driver, waiting, name_of)) +
            " – eine Rückkopplung braucht ein Flipflop";
    return false;
  }
  std::vector<Gate> sorted;
  sorted.reserve(gates.size());
  for (int i : order)
    sorted.push_back(gates[i]);
  gates = std::move(sorted);
  return true;
}

}  // namespace

std::vector<Net> driven_nets(const Netlist& netlist) {
  std::vector<Net> nets;
  for (const PinInput& input : netlist.inputs)
    nets.push_back(input.net);
  for (const Gate& gate : netlist.gates)
    nets.push_back(gate.y);
  for (const FlipFlop& flop : netlist.flip_flops)
    nets.push_back(flop.q);
  return nets;
}

bool put_in_signal_order(Netlist& netlist, const NetNamer& name_of, std::string& error) {
  return driven_once(netlist, name_of, error) &&
         order_gates(netlist.gates, netlist.net_count, name_of, error);
}

}  // namespace platform
