// What is worked out once for a wiring and kept for the run: it depends on the program's
// exchange alone, never on the board under test.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "circuitcheck/wiring.hpp"

namespace circuitcheck {

// `work_out(wiring)` the first time, for each wiring; its result every time after. Each place
// that calls it (each `WorkOut`, a lambda of its own) keeps its own.
template <class T, class WorkOut>
const T& kept_per_wiring(const Wiring& wiring, WorkOut work_out) {
  static std::mutex mutex;
  static std::map<const Wiring*, std::unique_ptr<const T>> kept;
  const std::lock_guard<std::mutex> lock(mutex);
  auto& value = kept[&wiring];
  if (!value) value = std::make_unique<const T>(work_out(wiring));
  return *value;
}

}  // namespace circuitcheck
