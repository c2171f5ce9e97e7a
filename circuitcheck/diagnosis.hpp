// Diagnosis by fault model: of the single faults a board can have (fault_model.hpp), those
// that read exactly as the board did explain it.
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

// An answer pin that came late, with the longest it took in whole milliseconds, rounded up.
struct LateAnswerPin {
  int pin;
  int delay_ms;
};

struct Diagnosis {
  const Wiring* wiring = nullptr;
  bool healthy = false;  // the board reads as a good one
  // Answer pins that would not keep still in some exchange: named first and alone, for what
  // such a pin read says nothing of the rest of the board.
  std::vector<int> unsettled_pins;
  std::vector<BoardFault> explaining;      // otherwise: the single faults that explain it all
  std::vector<PinCount> most_often_wrong;  // when none does: pins by how often they differ
  // Answer pins that changed only after the quiet window, by pin: named after the rest, or in
  // place of "kein Fehler", for the board read right once they were waited for.
  std::vector<LateAnswerPin> late_pins;

  // The pins of most_often_wrong that text() names: the first few.
  std::vector<PinCount> listed_wrong() const;
  // One German line, e.g. "Pin 12 hängt auf 0", "Pin 13 kommt nicht zur Ruhe (offener
  // Eingang oder Schwingung?)", "kein Einzelfehler erklärt ..." or "Pin 11 antwortet spät
  // (bis 8 ms) – zu langsam? Relais oder RC-Glied", that last after any of the others.
  std::string text() const;
  // "Pin 11 antwortet spät (bis 8 ms)", "Pins 11 (bis 8 ms) und 13 (bis 3 ms) antworten spät";
  // empty when no pin was late.
  std::string late_text() const;
};

Diagnosis diagnose(const CheckResult& result);

}  // namespace circuitcheck
