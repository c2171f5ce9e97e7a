// The fault model: every single fault a board can have, in the order a teacher looks for
// them, and what a healthy board reads for the check's exercises, played on the simulated
// bench. The check takes a healthy board's pin levels from it, the diagnosis the faults.
#pragma once

#include <vector>

#include "circuitcheck/simulated_board.hpp"
#include "circuitcheck/wiring.hpp"

namespace circuitcheck {

// The healthy board first, then, in the order a teacher looks for them: each signal pin (the
// answer pins first) stuck at 0 and at 1, each two signal pins crossed, each signal pin
// inverted, and no circuit at all.
std::vector<BoardFault> candidate_faults(const Wiring& wiring);

// An exchange's reading on a simulated board, with the answer it shows, and whether the
// circuit was given one of the check's exercises there.
struct SimulatedReading {
  Reading reading;
  Answer shown;
  bool among_exercises = true;
};

// A healthy board's readings, one per exercise. Worked out once per wiring and kept: it does
// not depend on the board under test.
const std::vector<SimulatedReading>& healthy_readings(const Wiring& wiring);

}  // namespace circuitcheck
