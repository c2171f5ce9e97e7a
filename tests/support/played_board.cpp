/*
 * Turns a snapshot of the port's levels into the levels a board would answer with. from_arguments
 * settles the circuit and the optional swap once; after that, answer changes nothing in the
 * object, and the caller supplies the time.
 */
#include "tests/support/played_board.hpp"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/port/connector.hpp"

namespace testsupport {

namespace connector = platform::connector;

bool is_answer_pin(int pin) {
  return connector::is_status_pin(pin) || connector::is_control_pin(pin);
}

std::optional<PlayedBoard> PlayedBoard::from_arguments(int count, char** words) {
  if (count != 1 && count != 3) return std::nullopt;
  const std::optional<platform::Circuit> circuit = platform::parse_circuit(words[0]);
  if (!circuit) return std::nullopt;
  PlayedBoard board(*circuit);
  // Both pins must be answer pins and differ, which also keeps them within PinLevels when answer
  // swaps them.
  if (count == 3 && (std::strcmp(words[1], "--swap") != 0 ||
                     std::sscanf(words[2], "%d,%d", &board.swap_p_, &board.swap_q_) != 2 ||
                     !is_answer_pin(board.swap_p_) || !is_answer_pin(board.swap_q_) ||
                     board.swap_p_ == board.swap_q_))
    return std::nullopt;
  return board;
}

std::string PlayedBoard::usage() {
  return platform::circuit_names() + " [--swap P,Q]";
}

PinLevels PlayedBoard::answer(const PinLevels& levels, uint64_t now_ms) const {
  platform::CircuitInputs in{0, levels[1], now_ms};
  in.pins = levels;
  // Bit 0 comes from the first data pin, and bit i from the pin i places after it.
  for (int i = 0; i < connector::kDataPinCount; ++i)
    if (levels[connector::kFirstDataPin + i]) in.data = static_cast<uint8_t>(in.data | (1 << i));
  const platform::CircuitOutputs out = platform::circuit_entry(circuit_).evaluate(in);

  PinLevels level{};
  for (int pin : connector::kStatusPins)
    level[pin] = out.level[pin];
  for (int pin : connector::kControlPins)
    level[pin] = !out.pulled[pin];
  // Pin 0 is no signal pin, so 0 stands for a board without a swap.
  if (swap_p_ != 0) std::swap(level[swap_p_], level[swap_q_]);
  return level;
}

}  // namespace testsupport
