// A board on the simulated bench, healthy or with one fault: what a good board reads for each
// exercise, and what each fault the diagnosis considers would read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "circuitcheck/wiring.hpp"

namespace circuitcheck {

struct BoardFault {
  enum class Kind { healthy, stuck, swapped, no_circuit };
  Kind kind = Kind::healthy;
  int pin = 0;         // stuck: the pin; swapped: the first of the two
  bool level = false;  // stuck: the level it hangs at
  int other = 0;       // swapped: the second pin

  static BoardFault stuck_at(int pin, bool level) { return {Kind::stuck, pin, level, 0}; }
  static BoardFault crossed(int p, int q) { return {Kind::swapped, p, false, q}; }
  static BoardFault nothing_plugged_in() { return {Kind::no_circuit, 0, false, 0}; }

  // German, as the diagnosis shows it: "Pin 3 (A, Bit 1) hängt auf 0", "Pins 10 und 11
  // vertauscht"; an input pin is named with its role in `wiring`.
  std::string describe(const Wiring& wiring) const;
  bool operator==(const BoardFault&) const = default;
};

// What an input pin (1-9) carries in the wiring, found by sending exercises through the
// program's own send to a bench with nothing plugged in: " (A, Bit 2)", " (Rechenart)"; ""
// for a pin the exercises never move.
std::string input_role(const Wiring& wiring, int pin);

// Sends `exercise` and reads the answer at once.
Reading exchange(platform::PortBus& bus, uint16_t base, const Wiring& wiring,
                 const Exercise& exercise);

// The readings of a simulated board with `fault`, one per exercise, without waiting.
std::vector<Reading> simulate_board(const Wiring& wiring, const BoardFault& fault,
                                    const std::vector<Exercise>& exercises);

}  // namespace circuitcheck
