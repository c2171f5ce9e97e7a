// One pass of the whole-circuit check: every exercise of a wiring sent to the board and read
// back, each judged as the program would show it and against a healthy board's pin levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "circuitcheck/wiring.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

struct ExchangeResult {
  Exercise exercise;
  Answer expected;  // as the program draws its own answer
  Answer read;      // as the program draws the circuit's answer
  Reading reading;
  bool right = false;
  std::vector<int> wrong_pins;  // answer pins at another level than on a healthy board
  uint64_t duration_us = 0;     // sending, settling and reading, on the check's clock
};

struct CheckResult {
  const Wiring* wiring = nullptr;
  uint16_t base = 0;  // the port, from the BIOS's LPT1 word
  int settle_ms = 0;
  std::vector<ExchangeResult> exchanges;
  uint64_t duration_us = 0;  // the whole run

  std::size_t right_count() const;
  bool all_right() const { return right_count() == exchanges.size(); }
};

// Called before each exchange: how many are done, of how many, and the next one.
using Progress = std::function<void(std::size_t done, std::size_t total, const Exercise& next)>;

using platform::CheckClock;

CheckResult run_check(platform::PortBus& bus, const Wiring& wiring, int settle_ms,
                      const CheckClock& clock, const Progress& progress);

// The answer pins whose levels differ between two readings.
std::vector<int> differing_pins(const Wiring& wiring, const Reading& got, const Reading& healthy);

}  // namespace circuitcheck
