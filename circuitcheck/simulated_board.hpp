// A board on the simulated bench, healthy or with one fault: what a good board reads for each
// exercise, and what each fault the diagnosis considers would read.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "circuitcheck/wiring.hpp"

namespace circuitcheck {

struct BoardFault {
  enum class Kind { healthy, stuck, inverted, swapped, no_circuit };
  Kind kind = Kind::healthy;
  int pin = 0;         // stuck, inverted: the pin; swapped: the first of the two
  bool level = false;  // stuck: the level it hangs at
  int other = 0;       // swapped: the second pin

  static BoardFault stuck_at(int pin, bool level) { return {Kind::stuck, pin, level, 0}; }
  static BoardFault inverted_at(int pin) { return {Kind::inverted, pin, false, 0}; }
  static BoardFault crossed(int p, int q) { return {Kind::swapped, p, false, q}; }
  static BoardFault nothing_plugged_in() { return {Kind::no_circuit, 0, false, 0}; }

  // German, as the diagnosis shows it: "Pin 3 (A, Bit 1) hängt auf 0", "Pin 11 hängt auf 1
  // (offen?)", "Pin 14 invertiert (Inverter zu viel oder zu wenig?)", "Pins 10 und 11
  // vertauscht", "Pin 2 (A, Bit 0) und Pin 3 (A, Bit 1) vertauscht"; an input pin is named
  // with its role in `wiring`.
  std::string describe(const Wiring& wiring) const;
  // The kind as the JSON report names it: "stuck", "inverted", "crossed", "no_circuit".
  const char* kind_name() const;
  // The pins it concerns: none, one, or the two crossed.
  std::vector<int> pins() const;
  bool operator==(const BoardFault&) const = default;
};

// What an input pin (1-9) carries in a wiring: the operation, or a bit of an operand.
struct InputRole {
  enum class Carries { nothing, operation, a, b };
  Carries carries = Carries::nothing;
  int bit = 0;           // of the operand
  bool at_rest = false;  // the level the circuit sees for 0 + 0
  // "A, Bit 2", "Rechenart"; "" for a pin the exercises never move.
  std::string words() const;
  // The words in brackets after a pin's number, " (A, Bit 2)"; "" where there are none.
  std::string text() const;
};

// The roles of pins 1-9 (index = pin; 0 unused), found by sending exercises through the
// program's own send to a bench with nothing plugged in. Worked out once per wiring.
const std::array<InputRole, 10>& input_roles(const Wiring& wiring);
// input_roles(wiring)[pin].text(); "" for a pin above 9.
std::string input_role(const Wiring& wiring, int pin);

// Sends `exercise` and reads the answer at once.
Reading exchange(platform::PortBus& bus, uint16_t base, const Wiring& wiring,
                 const Exercise& exercise);

// One exchange of a simulated board: what it read, and the exercise its circuit was given,
// which a fault on an input's wire makes another than the one sent.
struct BoardReading {
  Reading reading;
  Exercise seen;
};

// A board with one fault on the simulated bench, played one exchange at a time without
// waiting: a diagnosis stops at the first exchange where a fault reads otherwise than the
// board under test, which for most faults is one of the first.
class SimulatedBoard {
 public:
  SimulatedBoard(const Wiring& wiring, const BoardFault& fault);
  ~SimulatedBoard();
  SimulatedBoard(const SimulatedBoard&) = delete;
  SimulatedBoard& operator=(const SimulatedBoard&) = delete;

  BoardReading exchange(const Exercise& exercise);

 private:
  struct Port;
  const Wiring& wiring_;
  std::unique_ptr<Port> port_;
};

// The readings of a simulated board with `fault`, one per exercise.
std::vector<BoardReading> simulate_board(const Wiring& wiring, const BoardFault& fault,
                                         const std::vector<Exercise>& exercises);

// Whether `seen` is an exercise of the wiring's check: only for those does a board that
// passes the check answer as every good board does. Outside them (a sum of digits above 9
// given to a BCD board, say), each good board answers in its own way.
bool among_exercises(const Wiring& wiring, const Exercise& seen);

}  // namespace circuitcheck
