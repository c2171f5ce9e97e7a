// What the live screens cost per pass: a port monitor poll, a redraw of a box of rows,
// decoding a burst of typed keys.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console/key_decoder.hpp"
#include "platform/port/port_bus.hpp"
#include "portmonitor/port_monitor.hpp"
#include "simbench/sim_bench.hpp"
#include "tests/support/headless_backend.hpp"
#include "workbench/box_rows.hpp"

namespace {

// A port monitor session of `state.range(0)` polls on the simulated adder.
void BM_PortMonitorPolls(benchmark::State& state) {
  const auto polls = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    platform::HeadlessBackend keys;
    platform::Console con(keys);
    platform::SimBench sim(platform::Circuit::adder, [&keys] { return keys.now_ms(); });
    platform::BiosMemory bios;
    platform::PortBus bus(sim, 0x378, bios);
    keys.type_at(polls * 100, "q");
    portmonitor::portmode(con, bus, 0x378, portmonitor::Form::full);
    benchmark::DoNotOptimize(con.screen());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(polls));
}
BENCHMARK(BM_PortMonitorPolls)->Arg(1)->Arg(100);

void BM_WorkAreaBox(benchmark::State& state) {
  platform::HeadlessBackend keys;
  platform::Console con(keys);
  std::vector<std::string> rows(18, platform::box_empty(44));
  rows.front() = platform::box_top(44);
  rows.back() = platform::box_bottom(44);
  for (auto _ : state) {
    con.window(30, 5, 75, 22);
    con.clrscr();
    platform::write_box_rows(con, rows);
    benchmark::DoNotOptimize(con.screen());
  }
}
BENCHMARK(BM_WorkAreaBox);

void BM_DecodeKeys(benchmark::State& state) {
  std::string input;
  for (int i = 0; i < 64; ++i)
    input += "\x1b[A\x1b[6~abc\xc3\xa4\x1bOP";
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::decode_keys(input, true));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_DecodeKeys);

}  // namespace
