// Running a screen or a program on the headless console until it is done with the script.
#pragma once

#include <functional>

#include "tests/support/headless_backend.hpp"

namespace testsupport {

// Runs `screen` until it returns (true) or waits for a key the script does not have (false).
inline bool runs_to_return(const std::function<void()>& screen) {
  try {
    screen();
    return true;
  } catch (const platform::InputExhausted&) {
    return false;
  }
}

}  // namespace testsupport
