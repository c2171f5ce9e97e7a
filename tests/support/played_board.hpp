// The board behind a real port's lines, played from outside the program under test: the
// simulated bench's own circuit reads the levels on pin 1 and the data pins and answers on the
// status pins and the open-collector control pins. The gpio-sim player of the driver tests and
// the Uno bench of the Firmata tests play it, each on its own kind of line.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "simbench/circuit_io.hpp"
#include "simbench/circuits.hpp"

namespace testsupport {

// Every signal pin's level, indexed by DB-25 pin; 0 unused.
using PinLevels = std::array<bool, platform::kLastSignalPin + 1>;

// The lines the board answers on: the status pins and the control pins.
bool is_answer_pin(int pin);

class PlayedBoard {
 public:
  // The words "CIRCUIT [--swap P,Q]" that follow a player's own arguments (argv[0..count-1]):
  // a built-in circuit, and for a faulty board two answer pins P and Q exchanged. Nothing when
  // they are not that.
  static std::optional<PlayedBoard> from_arguments(int count, char** words);
  // How those words are written, for a player's usage line.
  static std::string usage();

  // What the board's answer pins show while `levels` are on its lines: a status pin the
  // circuit's level, a control pin low where the circuit sinks it and high where it leaves
  // it to the port's pull-up; the swapped pins exchanged. `now_ms` is the clock of a circuit
  // that changes by itself.
  PinLevels answer(const PinLevels& levels, uint64_t now_ms) const;

 private:
  explicit PlayedBoard(platform::Circuit circuit) : circuit_(circuit) {}

  platform::Circuit circuit_;
  int swap_p_ = 0, swap_q_ = 0;
};

}  // namespace testsupport
