// A workbench on the headless console and the simulated bench, for the screens' tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/console/headless_backend.hpp"
#include "platform/console/screen_text.hpp"
#include "platform/port/port_bus.hpp"
#include "platform/port/sim_bench.hpp"
#include "tests/support/recording_port.hpp"
#include "tests/support/run_screen.hpp"
#include "workbench/tavrin.hpp"

namespace tavrin {

class WorkbenchTest : public ::testing::Test {
 protected:
  WorkbenchTest() {
    farbendef(wb);
    automatisch(wb);
    farbendef(recorded);
    automatisch(recorded);
  }

  // Runs a screen until it returns or waits for a key the script does not have; returns
  // whether it returned.
  bool run(const std::function<void()>& screen) { return testsupport::runs_to_return(screen); }

  // Text of the screen now, and as it was last shown (before the program went on).
  std::string text(int x, int y, int length) {
    return platform::text_at(con.screen(), x, y, length);
  }
  std::string shown(int x, int y, int length) {
    return platform::text_at(keys.last_presented(), x, y, length);
  }
  // Work-area cells: (x, y) relative to the window (30, 5)-(75, 22).
  std::string work(int x, int y, int length) { return text(29 + x, 4 + y, length); }
  uint8_t work_attr(int x, int y) { return con.cell(29 + x, 4 + y).attr; }

  platform::HeadlessBackend keys;
  platform::Console con{keys};
  platform::BiosMemory bios{platform::BiosPorts{0x378, 0, {0x3F8, 0x2F8, 0, 0}, 0}};
  // The simulated bench with the workbench's circuit, for screens that answer.
  platform::SimBench sim{platform::Circuit::workbench, [this] { return keys.now_ms(); }};
  platform::PortBus bus{sim, 0x378, bios};
  Workbench wb{con, bus};
  // A port that records every access, for screens whose writes are checked byte by byte.
  testsupport::RecordingPort recorder;
  platform::PortBus recorded_bus{recorder, 0x378, bios};
  Workbench recorded{con, recorded_bus};
};

}  // namespace tavrin
