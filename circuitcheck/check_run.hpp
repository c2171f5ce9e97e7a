// One pass of the whole-circuit check: every exercise of a wiring sent to the board and read
// back, each judged as the program would show it and against a healthy board's pin levels.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "circuitcheck/wiring.hpp"

namespace circuitcheck {

struct ExchangeResult {
  Exercise exercise;
  std::string expected;  // as the program computes it
  std::string read;      // as the program shows the circuit's answer ("" shows nothing)
  Reading reading;
  bool right = false;
  std::vector<int> wrong_pins;  // answer pins at another level than on a healthy board
};

struct CheckResult {
  const Wiring* wiring = nullptr;
  uint16_t base = 0;  // the port, from the BIOS's LPT1 word
  int settle_ms = 0;
  std::vector<ExchangeResult> exchanges;

  std::size_t right_count() const;
  bool all_right() const { return right_count() == exchanges.size(); }
};

// Called before each exchange: how many are done, of how many, and the next one.
using Progress = std::function<void(std::size_t done, std::size_t total, const Exercise& next)>;

CheckResult run_check(platform::PortBus& bus, const Wiring& wiring, int settle_ms,
                      const std::function<void(int ms)>& wait, const Progress& progress);

// The answer pins whose levels differ between two readings.
std::vector<int> differing_pins(const Wiring& wiring, const Reading& got, const Reading& healthy);

}  // namespace circuitcheck
