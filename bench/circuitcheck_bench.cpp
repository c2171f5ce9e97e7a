// What the whole-circuit check costs besides the settle waits: the exchanges, and diagnosing
// a board against every fault of the model.
#include <benchmark/benchmark.h>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "circuitcheck/fault_model.hpp"
#include "consolecheck/check_wiring.hpp"
#include "platform/os/clock.hpp"
#include "platform/port/bios.hpp"
#include "platform/port/port_bus.hpp"
#include "simbench/sim_bench.hpp"
#include "trainer/check_wiring.hpp"

namespace {

const circuitcheck::Wiring& wiring_of(const benchmark::State& state) {
  return state.range(0) == 0 ? kordane::check_wiring() : mervolt::check_wiring();
}

// A check with no settle time, and its diagnosis: every fault of the model played against
// the board until it reads otherwise. Pin 12 stuck at 0 is explained; with pin 13 stuck at 1
// too, no single fault explains the board, and every one is tried.
void check_and_diagnose(benchmark::State& state, bool second_fault) {
  const circuitcheck::Wiring& wiring = wiring_of(state);
  platform::SimBench sim(wiring.healthy_circuit, nullptr);
  sim.hold_pin(12, false);
  if (second_fault) sim.hold_pin(13, true);
  platform::BiosPorts ports;
  ports.lpt1 = platform::SimBench::kBase;
  const platform::BiosMemory bios(ports);
  platform::PortBus bus(sim, platform::SimBench::kBase, bios);
  for (auto _ : state) {
    const auto result =
        circuitcheck::run_exchanges(bus, wiring, platform::Settle::fixed(0), {}, nullptr);
    benchmark::DoNotOptimize(circuitcheck::diagnose(result));
  }
}

void BM_CheckAndDiagnoseFaultyBoard(benchmark::State& state) {
  check_and_diagnose(state, false);
}
BENCHMARK(BM_CheckAndDiagnoseFaultyBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CheckAndDiagnoseBoardNoSingleFaultExplains(benchmark::State& state) {
  check_and_diagnose(state, true);
}
BENCHMARK(BM_CheckAndDiagnoseBoardNoSingleFaultExplains)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// A whole check with --settle auto (the quiet window 1 ms) on the simulated bench, on the
// bench's own clock as the programs run it: each exchange reads until its answer has kept
// still for the window, so a healthy board costs about the window per exercise. A stuck pin
// is watched the long while once; a late pin makes every exchange wait its delay. With the
// diagnosis, as the programs end.
void auto_settle_check(benchmark::State& state, void (*plant)(platform::SimBench&),
                       bool reads_right) {
  const circuitcheck::Wiring& wiring = wiring_of(state);
  platform::SimBench sim(wiring.healthy_circuit, platform::monotonic_ms);
  if (plant) plant(sim);
  platform::BiosPorts ports;
  ports.lpt1 = platform::SimBench::kBase;
  const platform::BiosMemory bios(ports);
  platform::PortBus bus(sim, platform::SimBench::kBase, bios);
  circuitcheck::healthy_readings(wiring);  // worked out once per wiring, not per check
  const platform::CheckClock clock{nullptr, platform::monotonic_us};
  for (auto _ : state) {
    const auto result =
        circuitcheck::run_exchanges(bus, wiring, platform::Settle{}, clock, nullptr);
    if (result.all_right() != reads_right) state.SkipWithError("the board read otherwise");
    benchmark::DoNotOptimize(circuitcheck::diagnose(result));
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(circuitcheck::exercises(wiring).size()));
}

void BM_AutoSettleCheckOfAHealthyBoard(benchmark::State& state) {
  auto_settle_check(state, nullptr, true);
}
BENCHMARK(BM_AutoSettleCheckOfAHealthyBoard)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_AutoSettleCheckOfAStuckPin(benchmark::State& state) {
  auto_settle_check(
      state, [](platform::SimBench& sim) { sim.hold_pin(12, false); }, false);
}
BENCHMARK(BM_AutoSettleCheckOfAStuckPin)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoSettleCheckOfAPin20MsLate(benchmark::State& state) {
  auto_settle_check(
      state, [](platform::SimBench& sim) { sim.slow_pin(11, 20); }, true);
}
BENCHMARK(BM_AutoSettleCheckOfAPin20MsLate)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
