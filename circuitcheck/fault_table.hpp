// The fault model's readings: every single fault a board can have, played on the simulated
// bench with the check's exercises. The check takes a healthy board's pin levels from it, the
// diagnosis the readings of every fault.
#pragma once

#include <vector>

#include "circuitcheck/simulated_board.hpp"
#include "circuitcheck/wiring.hpp"

namespace circuitcheck {

// The healthy board first, then, in the order a teacher looks for them: each signal pin (the
// answer pins first) stuck at 0 and at 1, each two signal pins crossed, each signal pin
// inverted, and no circuit at all.
std::vector<BoardFault> candidate_faults(const Wiring& wiring);

// What a board with each of those faults reads, in the order of candidate_faults, each
// exercise's reading with the answer it shows, and whether the circuit was given one of the
// check's exercises there. Worked out once per wiring and kept: it does not depend on the
// board under test.
struct SimulatedReading {
  Reading reading;
  Answer shown;
  bool among_exercises = true;
};
using FaultTable = std::vector<std::vector<SimulatedReading>>;
FaultTable simulate_candidates(const Wiring& wiring);
const FaultTable& candidate_readings(const Wiring& wiring);

// A healthy board's readings, one per exercise: the first row of candidate_readings.
const std::vector<SimulatedReading>& healthy_readings(const Wiring& wiring);

}  // namespace circuitcheck
