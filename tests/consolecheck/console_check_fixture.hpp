// The console check on the headless console, with the simulated adder for runs that the
// circuit answers and a recording port for byte-exact port checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "consolecheck/kordane.hpp"
#include "platform/console/headless_backend.hpp"
#include "platform/console/screen_text.hpp"
#include "platform/port/port_bus.hpp"
#include "platform/port/sim_bench.hpp"
#include "tests/support/recording_port.hpp"
#include "tests/support/run_screen.hpp"

namespace kordane {

// One start of the program. Both ports sit at 0x378; `lpt1` is what the BIOS data area
// names as LPT1, which the program takes as its base without a check.
struct Bench {
  explicit Bench(uint16_t lpt1 = 0x378)
      : bios{platform::BiosPorts{lpt1, 0, {0x3F8, 0x2F8, 0, 0}, 0}} {}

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

  platform::HeadlessBackend keys;
  platform::Console con{keys};
  platform::BiosMemory bios;
  platform::SimBench sim{platform::Circuit::adder, [this] { return keys.now_ms(); }};
  platform::PortBus sim_bus{sim, 0x378, bios};
  Check k{con, sim_bus};
  testsupport::RecordingPort recorder;
  platform::PortBus recorded_bus{recorder, 0x378, bios};
  Check recorded{con, recorded_bus};
  int status = -1;
};

}  // namespace kordane
