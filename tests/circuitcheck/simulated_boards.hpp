// A board on the simulated bench for the check's tests, and the check run on it with a
// virtual clock: the settle waits are counted, never slept, and are all the time that passes.
#pragma once

#include <utility>
#include <vector>

#include "circuitcheck/check_run.hpp"
#include "consolecheck/check_wiring.hpp"
#include "platform/port/port_bus.hpp"
#include "platform/port/sim_bench.hpp"
#include "tests/support/test_bench.hpp"
#include "trainer/check_wiring.hpp"

namespace circuitcheck {

struct Board {
  platform::Circuit circuit;
  std::vector<std::pair<int, bool>> held{};    // pin, level
  std::vector<std::pair<int, int>> swapped{};  // crossed answer pins
};

// The board plugged into the bench, with no port but LPT1 in the BIOS data area. Nothing
// waits on the console, so its clock, which the circuit follows, stands at 0.
class BoardOnBench {
 public:
  explicit BoardOnBench(const Board& board)
      : bench_(board.circuit, platform::BiosPorts{.lpt1 = platform::SimBench::kBase}) {
    for (auto [pin, level] : board.held)
      bench_.sim.hold_pin(pin, level);
    for (auto [p, q] : board.swapped)
      bench_.sim.swap_pins(p, q);
  }
  platform::PortBus& bus() { return bench_.bus; }
  platform::SimBench& sim() { return bench_.sim; }

 private:
  testsupport::TestBench<> bench_;
};

inline CheckResult check_board(const Wiring& wiring, const Board& board, int settle_ms = 0,
                               long* waited_ms = nullptr) {
  BoardOnBench bench(board);
  long waited = 0;
  CheckResult result = run_check(
      bench.bus(), wiring, settle_ms,
      {[&](int ms) { waited += ms; }, [&] { return static_cast<uint64_t>(waited) * 1000; }},
      nullptr);
  if (waited_ms) *waited_ms = waited;
  return result;
}

}  // namespace circuitcheck
