// A parallel port on 17 GPIO lines (--port gpio:CHIP[:MAP]): the register model of
// line_port.hpp over the chip's line requests.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/backends/gpio/gpio_lines.hpp"
#include "platform/backends/lines/line_port.hpp"

namespace platform {

class GpioPort : public LinePort {
 public:
  // The lines as requested for the power-on latches: data outputs driving 0, status and
  // control inputs.
  struct Lines {
    std::unique_ptr<gpio::LineGroup> data;                    // pins 2..9, data bits 0..7
    std::unique_ptr<gpio::LineGroup> status;                  // the pins of status bits 3..7
    std::array<std::unique_ptr<gpio::LineGroup>, 4> control;  // the pins of bits 0..3, one each
  };

  // `chip` names the device in the line a failure ends the program with.
  GpioPort(std::string chip, Lines lines);

  // Opens CHIP (a path, a chip's name or its label) and requests the lines of MAP ("" the
  // default, "pi", or a map file) for `consumer`. nullptr, with `error` one line naming the
  // chip or the map and the fix, when it cannot be had.
  static std::unique_ptr<GpioPort> open(const std::string& chip, const std::string& map,
                                        const std::string& consumer, std::string& error);
};

}  // namespace platform
