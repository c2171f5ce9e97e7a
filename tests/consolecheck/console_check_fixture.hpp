// The console check on the headless console, with the simulated adder for runs that the
// circuit answers and a recording port for byte-exact port checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "consolecheck/kordane.hpp"
#include "platform/console/screen_text.hpp"
#include "tests/support/run_screen.hpp"
#include "tests/support/test_bench.hpp"

namespace kordane {

// One start of the program on the bench with the adder: `k` on the simulated port, `recorded`
// on the recording one. Both ports sit at 0x378; `lpt1` is what the BIOS data area names as
// LPT1, which the program takes as its base without a check.
struct Bench : testsupport::TestBench<> {
  explicit Bench(uint16_t lpt1 = 0x378) : TestBench(platform::Circuit::adder, ports(lpt1)) {}

  // Runs the program until it returns or waits for a key the script does not have; returns
  // whether it returned.
  bool run(Check& check) {
    return testsupport::runs_to_return([&] { status = kordane::run(check); });
  }

  // Text of the screen as last shown, at the wait where the run stopped.
  std::string shown(int x, int y, int length) const {
    return platform::text_at(keys.last_presented(), x, y, length);
  }
  uint8_t shown_attr(int x, int y) const { return keys.last_presented().at(x, y).attr; }

  Check k{con, bus};
  Check recorded{con, recorded_bus};
  int status = -1;

 private:
  static platform::BiosPorts ports(uint16_t lpt1) {
    platform::BiosPorts ports = testsupport::kPcPorts;
    ports.lpt1 = lpt1;
    return ports;
  }
};

}  // namespace kordane
