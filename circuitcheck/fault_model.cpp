/*
 * Lists the faults to try on a board and works out what a healthy board reads. The order of the
 * list matters: diagnose() takes its front entry as the healthy board and names only the first
 * kind of fault that explains the readings.
 */
#include "circuitcheck/fault_model.hpp"

#include <algorithm>

#include "circuitcheck/kept_per_wiring.hpp"

namespace circuitcheck {

std::vector<BoardFault> candidate_faults(const Wiring& wiring) {
  std::vector<int> pins = wiring.answer_pins;
  for (int pin = 1; pin <= platform::kLastSignalPin; ++pin)
    if (std::find(pins.begin(), pins.end(), pin) == pins.end()) pins.push_back(pin);
  std::vector<BoardFault> faults{BoardFault{}};
  for (int pin : pins)
    for (bool level : {false, true})
      faults.push_back(BoardFault::stuck_at(pin, level));
  // Each pair comes once, lower pin first: with answer pin 11 listed ahead of pin 1, the call is
  // still crossed(1, 11).
  for (std::size_t i = 0; i < pins.size(); ++i)
    for (std::size_t j = i + 1; j < pins.size(); ++j)
      faults.push_back(BoardFault::crossed(std::min(pins[i], pins[j]), std::max(pins[i], pins[j])));
  for (int pin : pins)
    faults.push_back(BoardFault::inverted_at(pin));
  faults.push_back(BoardFault::nothing_plugged_in());
  return faults;
}

const std::vector<SimulatedReading>& healthy_readings(const Wiring& wiring) {
  return kept_per_wiring<std::vector<SimulatedReading>>(wiring, [](const Wiring& w) {
    std::vector<SimulatedReading> readings;
    for (const BoardReading& r : simulate_board(w, BoardFault{}, exercises(w)))
      readings.push_back({r.reading, w.shown(r.reading), among_exercises(w, r.seen)});
    return readings;
  });
}

}  // namespace circuitcheck
