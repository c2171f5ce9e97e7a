// A workbench on the headless console and the simulated bench, for the screens' tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/console/screen_text.hpp"
#include "tests/support/run_screen.hpp"
#include "tests/support/test_bench.hpp"
#include "workbench/tavrin.hpp"

namespace tavrin {

// The bench with the workbench's circuit, for screens that answer, and a workbench on it;
// `recorded`, one on the recording port, for screens whose writes are checked byte by byte.
class WorkbenchTest : public ::testing::Test, protected testsupport::TestBench<> {
 protected:
  WorkbenchTest() : TestBench(platform::Circuit::workbench) {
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

  Workbench wb{con, bus};
  Workbench recorded{con, recorded_bus};
};

}  // namespace tavrin
