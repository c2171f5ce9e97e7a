// One exchange on the gpio backend, as the programs make it: data and control written, status
// and control read. Needs a real chip: BENCH_GPIO_CHIP names it (a path, name or label, as in
// --port gpio:CHIP), BENCH_GPIO_MAP its map if not the default; skipped without.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backends/gpio/gpio_port.hpp"

namespace {

std::unique_ptr<platform::GpioPort> bench_port(benchmark::State& state) {
  const char* chip = std::getenv("BENCH_GPIO_CHIP");
  if (chip == nullptr || *chip == '\0') {
    state.SkipWithError("BENCH_GPIO_CHIP is not set: name a GPIO chip (e.g. bench-port) to run it");
    return nullptr;
  }
  const char* map = std::getenv("BENCH_GPIO_MAP");
  std::string error;
  auto port = platform::GpioPort::open(chip, map != nullptr ? map : "", "suite_bench", error);
  if (!port) state.SkipWithError(error.c_str());
  return port;
}

// Arg 0: the operation stays (pin 1 keeps its direction); 1: it changes every exchange, so
// pin 1 switches between driven and released each time.
void BM_GpioExchange(benchmark::State& state) {
  auto port = bench_port(state);
  if (!port) return;
  const bool toggle = state.range(0) != 0;
  unsigned n = 0;
  for (auto _ : state) {
    port->write(platform::Reg::data, static_cast<uint8_t>(n));
    port->write(platform::Reg::control, toggle && (n & 1) != 0 ? 0x04 : 0x05);
    benchmark::DoNotOptimize(port->read(platform::Reg::status));
    benchmark::DoNotOptimize(port->read(platform::Reg::control));
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GpioExchange)->Arg(0)->Arg(1);

}  // namespace
