#include "simbench/netlist/clock_loops.hpp"

#include <vector>

namespace platform {
namespace {

// What a change of each net may change at once: a gate's output, and a flip-flop's output
// through its clock or its reset. D and the enable are only sampled on an edge: no change
// passes through them by itself. Stored flat, each net's successors in a row.
struct NetGraph {
  std::vector<std::size_t> first;  // net_count + 1 offsets into `next`
  std::vector<Net> next;
};

NetGraph graph_of(const Netlist& netlist) {
  std::vector<std::pair<Net, Net>> edges;
  for (const Gate& gate : netlist.gates)
    for (const Net in : {gate.a, gate.b, gate.s})
      if (in != kNoNet) edges.emplace_back(in, gate.y);
  for (const FlipFlop& flop : netlist.flip_flops) {
    edges.emplace_back(flop.clock, flop.q);
    if (flop.reset != kNoNet) edges.emplace_back(flop.reset, flop.q);
  }
  NetGraph graph;
  graph.first.assign(netlist.net_count + 1, 0);
  for (const auto& [from, to] : edges)
    ++graph.first[from + 1];
  for (std::size_t net = 0; net < netlist.net_count; ++net)
    graph.first[net + 1] += graph.first[net];
  graph.next.resize(edges.size());
  std::vector<std::size_t> filled(graph.first.begin(), graph.first.end() - 1);
  for (const auto& [from, to] : edges)
    graph.next[filled[from]++] = to;
  return graph;
}

// Each net's strongly connected component (Tarjan's, without recursion: a chain of thousands of
// flip-flops must not run the stack out). Two nets share one where each reaches the other.
std::vector<std::size_t> components_of(const NetGraph& graph, std::size_t net_count) {
  constexpr std::size_t kUnseen = SIZE_MAX;
  std::vector<std::size_t> order(net_count, kUnseen);  // when each net was first seen
  std::vector<std::size_t> low(net_count, 0);
  std::vector<std::size_t> component(net_count, kUnseen);
  std::vector<Net> open;                          // the nets seen whose component is not yet closed
  std::vector<std::pair<Net, std::size_t>> path;  // the walk: a net and its next successor
  std::size_t seen = 0;
  std::size_t components = 0;
  for (Net start = 0; start < net_count; ++start) {
    if (order[start] != kUnseen) continue;
    path.emplace_back(start, graph.first[start]);
    order[start] = low[start] = seen++;
    open.push_back(start);
    while (!path.empty()) {
      auto& [net, at] = path.back();
      if (at < graph.first[net + 1]) {
        const Net to = graph.next[at++];
        if (order[to] == kUnseen) {
          order[to] = low[to] = seen++;
          open.push_back(to);
          path.emplace_back(to, graph.first[to]);
        } else if (component[to] == kUnseen && order[to] < low[net]) {
          low[net] = order[to];
        }
        continue;
      }
      const Net done = net;
      path.pop_back();
      if (!path.empty() && low[done] < low[path.back().first]) low[path.back().first] = low[done];
      if (low[done] != order[done]) continue;
      Net member = kNoNet;
      do {
        member = open.back();
        open.pop_back();
        component[member] = components;
      } while (member != done);
      ++components;
    }
  }
  return component;
}

}  // namespace

std::optional<std::size_t> flip_flop_clocking_itself(const Netlist& netlist) {
  if (netlist.flip_flops.empty()) return std::nullopt;
  const std::vector<std::size_t> component = components_of(graph_of(netlist), netlist.net_count);
  // A loop through a clock: the clock and the output it changes reach each other. A loop
  // through resets alone settles, each flip-flop taking its reset value once.
  for (std::size_t i = 0; i < netlist.flip_flops.size(); ++i) {
    const FlipFlop& flop = netlist.flip_flops[i];
    if (component[flop.clock] == component[flop.q]) return i;
  }
  return std::nullopt;
}

}  // namespace platform
