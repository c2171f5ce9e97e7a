// A board on the simulated bench for the check's tests, and the check run on it with a
// virtual clock: the settle waits are counted, never slept, and every port access takes
// `access_us` of it, as a real port's do, so that reading until the answer keeps still ends.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "circuitcheck/check_run.hpp"
#include "consolecheck/check_wiring.hpp"
#include "platform/port/bios.hpp"
#include "platform/port/port_bus.hpp"
#include "simbench/sim_bench.hpp"
#include "trainer/check_wiring.hpp"

namespace circuitcheck {

struct Board {
  platform::Circuit circuit;
  std::vector<std::pair<int, bool>> held{};    // pin, level
  std::vector<std::pair<int, int>> swapped{};  // crossed signal pins
  std::vector<int> oscillating{};              // pins that toggle by themselves
  std::vector<std::pair<int, int>> slow{};     // answer pin, its delay in ms
  std::vector<int> inverted{};                 // pins with an inverter too many
  // A circuit of one's own, plugged in in place of `circuit`.
  std::shared_ptr<const platform::Netlist> netlist{};

  platform::PlantedFaults faults() const { return {held, swapped, oscillating, slow, inverted}; }
};

// A port access takes this long on the virtual clock: a parallel port's take 1-4 µs, a GPIO
// line's more. Long enough that a check reads a millisecond's window in a few dozen reads,
// short enough that the reads see a pin toggling every 100 µs.
inline constexpr uint64_t kAccessUs = 10;

// The board plugged into the bench, with no port but LPT1 in the BIOS data area; the bench's
// clocks, the circuit's and the late and restless pins', are the virtual one.
class BoardOnBench : public platform::PortBackend {
 public:
  BoardOnBench(const Board& board, uint64_t access_us)
      : access_us_(access_us),
        sim_(
            board.circuit, [this] { return now_us / 1000; }, [this] { return now_us; }) {
    if (board.netlist) sim_.plug_in(board.netlist);
    sim_.plant(board.faults());
  }
  BoardOnBench(const BoardOnBench&) = delete;
  BoardOnBench& operator=(const BoardOnBench&) = delete;

  uint8_t read(platform::Reg reg) override {
    now_us += access_us_;
    return sim_.read(reg);
  }
  void write(platform::Reg reg, uint8_t value) override {
    now_us += access_us_;
    sim_.write(reg, value);
  }
  platform::PortBus& bus() { return bus_; }
  platform::SimBench& sim() { return sim_; }

  uint64_t now_us = 0;  // the virtual clock

 private:
  uint64_t access_us_;
  platform::SimBench sim_;
  platform::BiosMemory bios_{platform::BiosPorts{.lpt1 = platform::SimBench::kBase}};
  platform::PortBus bus_{*this, platform::SimBench::kBase, bios_};
};

// A slower port for checks that wait tens of milliseconds on every exchange: still a few
// reads in every half of a millisecond's window, but fewer to simulate.
inline constexpr uint64_t kSlowAccessUs = 50;

// The check of `board` on the virtual clock. A fixed settle counts its waits alone (the
// accesses take no time); auto reads as long as the clock says, each access `access_us`.
inline CheckResult check_board(const Wiring& wiring, const Board& board,
                               platform::Settle settle = platform::Settle::fixed(0),
                               long* waited_ms = nullptr, uint64_t access_us = kAccessUs) {
  BoardOnBench bench(board, settle.automatic() ? access_us : 0);
  long waited = 0;
  CheckResult result = run_exchanges(bench.bus(), wiring, settle,
                                     {[&](int ms) {
                                        waited += ms;
                                        bench.now_us += static_cast<uint64_t>(ms) * 1000;
                                      },
                                      [&] { return bench.now_us; }},
                                     nullptr);
  if (waited_ms) *waited_ms = waited;
  return result;
}

}  // namespace circuitcheck
