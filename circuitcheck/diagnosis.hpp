// Diagnosis by fault model: every single fault a board can have is played on the simulated
// bench with the same exercises; those that read exactly as the board did explain it.
#pragma once

#include <string>
#include <vector>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/simulated_board.hpp"

namespace circuitcheck {

struct PinCount {
  int pin;
  int count;
  std::string text() const;  // "Pin 12 (40-mal)"
};

struct Diagnosis {
  const Wiring* wiring = nullptr;
  bool healthy = false;  // the board reads as a good one
  // Answer pins that would not keep still in some exchange: named first and alone, for what
  // such a pin read says nothing of the rest of the board.
  std::vector<int> unsettled_pins;
  std::vector<BoardFault> explaining;      // otherwise: the single faults that explain it all
  std::vector<PinCount> most_often_wrong;  // when none does: pins by how often they differ

  // The pins of most_often_wrong that text() names: the first few.
  std::vector<PinCount> listed_wrong() const;
  // One German line, e.g. "Pin 12 hängt auf 0", "Pin 13 kommt nicht zur Ruhe (offener
  // Eingang oder Schwingung?)" or "kein Einzelfehler erklärt ...".
  std::string text() const;
};

// The healthy board first, then each answer pin stuck at 0 and at 1, each pair of answer pins
// crossed, each operand line and the operation line stuck, and no circuit at all.
std::vector<BoardFault> candidate_faults(const Wiring& wiring);

// What a board with each of those faults reads, in the order of candidate_faults, each
// exercise's reading with the answer it shows. Worked out once per wiring and kept: it does not
// depend on the board under test.
struct SimulatedReading {
  Reading reading;
  Answer shown;
};
using FaultTable = std::vector<std::vector<SimulatedReading>>;
FaultTable simulate_candidates(const Wiring& wiring);
const FaultTable& candidate_readings(const Wiring& wiring);

Diagnosis diagnose(const CheckResult& result);

}  // namespace circuitcheck
