/*
 * Plays each candidate fault through the check's exercises on the simulated board and keeps the
 * readings per wiring. Row i of the table belongs to entry i of candidate_faults, so row 0 is the
 * healthy board. healthy_readings works out that row by itself and keeps it in a separate store.
 */
#include "circuitcheck/fault_table.hpp"

#include <algorithm>

#include "circuitcheck/kept_per_wiring.hpp"

namespace circuitcheck {

std::vector<BoardFault> candidate_faults(const Wiring& wiring) {
  std::vector<int> pins = wiring.answer_pins;
  // Answer pins keep their place at the front and the rest follow in ascending order, none twice,
  // so no fault is listed again.
  for (int pin = 1; pin <= platform::kLastSignalPin; ++pin)
    if (std::find(pins.begin(), pins.end(), pin) == pins.end()) pins.push_back(pin);
  std::vector<BoardFault> faults{BoardFault{}};
  for (int pin : pins)
    for (bool level : {false, true})
      faults.push_back(BoardFault::stuck_at(pin, level));
  for (std::size_t i = 0; i < pins.size(); ++i)
    for (std::size_t j = i + 1; j < pins.size(); ++j)
      faults.push_back(BoardFault::crossed(std::min(pins[i], pins[j]), std::max(pins[i], pins[j])));
  for (int pin : pins)
    faults.push_back(BoardFault::inverted_at(pin));
  faults.push_back(BoardFault::nothing_plugged_in());
  return faults;
}

namespace {

std::vector<SimulatedReading> simulate(const Wiring& wiring, const BoardFault& fault) {
  std::vector<SimulatedReading> readings;
  for (const BoardReading& r : simulate_board(wiring, fault, exercises(wiring)))
    readings.push_back({r.reading, wiring.shown(r.reading), among_exercises(wiring, r.seen)});
  return readings;
}

}  // namespace

FaultTable simulate_candidates(const Wiring& wiring) {
  FaultTable table;
  for (const BoardFault& fault : candidate_faults(wiring))
    table.push_back(simulate(wiring, fault));
  return table;
}

// The first call simulates the whole table while holding the store's lock; later ones return the
// same object. It is found by the wiring's address, so a wiring changed afterwards would still get
// the old table.
const FaultTable& candidate_readings(const Wiring& wiring) {
  return kept_per_wiring<FaultTable>(wiring, simulate_candidates);
}

// Apart from the table, so that a check whose board reads right never works out the faults.
const std::vector<SimulatedReading>& healthy_readings(const Wiring& wiring) {
  return kept_per_wiring<std::vector<SimulatedReading>>(
      wiring, [](const Wiring& w) { return simulate(w, BoardFault{}); });
}

}  // namespace circuitcheck
