// The 17 signal lines of a DB-25 connector as a backend that drives pins one by one reaches
// them (GPIO lines, a Firmata board's pins): what the register model of line_port.hpp turns
// the three registers into. Each backend says in its own words when its lines fail: a call
// that cannot be carried out throws PortFailure.
#pragma once

#include <cstdint>

namespace platform {

// Pins 1..17 as a bit each: bit N is pin N.
using PinSet = uint32_t;

constexpr PinSet pin_bit(int pin) {
  return PinSet{1} << pin;
}

class PortLines {
 public:
  virtual ~PortLines() = default;
  // The pins of `pins` become, or stay, outputs; those also in `high` drive high, the others
  // low.
  virtual void drive(PinSet pins, PinSet high) = 0;
  // The pins of `pins` become inputs: they show what the circuit drives, high where nothing
  // does, as a parallel port's inputs do.
  virtual void release(PinSet pins) = 0;
  // The levels on `pins` now, in one look: a pin's bit set when it is high.
  virtual PinSet levels(PinSet pins) = 0;
};

}  // namespace platform
