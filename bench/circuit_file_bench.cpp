// A circuit of one's own against the built-in one: exchanges per second on the simulated
// bench (operands and sign written, the answer read back), the adder either way.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/port/port_bus.hpp"
#include "simbench/circuit_file.hpp"
#include "simbench/sim_bench.hpp"

namespace {

uint64_t frozen_clock() {
  return 0;
}

// One exchange as kordane makes it: data and control written, status and control read.
void exchanges(benchmark::State& state, platform::SimBench& sim) {
  unsigned n = 0;
  for (auto _ : state) {
    sim.write(platform::Reg::data, static_cast<uint8_t>(n));
    sim.write(platform::Reg::control, static_cast<uint8_t>(0x04 | ((n >> 8) & 1)));
    benchmark::DoNotOptimize(sim.read(platform::Reg::status));
    benchmark::DoNotOptimize(sim.read(platform::Reg::control));
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ExchangeBuiltInAdder(benchmark::State& state) {
  platform::SimBench sim(platform::Circuit::adder, frozen_clock);
  exchanges(state, sim);
}
BENCHMARK(BM_ExchangeBuiltInAdder);

// The netlist Yosys makes of examples/circuits/adder.v (48 gates).
void BM_ExchangeAdderNetlist(benchmark::State& state) {
  std::string error;
  static const auto netlist = platform::load_circuit_file(
      std::string(SUITE_SOURCE_DIR) + "/examples/circuits/adder.v", "", error);
  if (!netlist) {
    state.SkipWithError(("no netlist: " + error).c_str());
    return;
  }
  platform::SimBench sim(platform::Circuit::none, frozen_clock);
  sim.plug_in(netlist);
  exchanges(state, sim);
}
BENCHMARK(BM_ExchangeAdderNetlist);

}  // namespace
