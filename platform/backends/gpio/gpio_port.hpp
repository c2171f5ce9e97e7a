// A parallel port's three registers on 17 GPIO lines (--port gpio:CHIP[:MAP]), with the
// connector's bits and inversions: data pins outputs (inputs while control bit 5 is set),
// status pins inputs, control pins open-collector: driven low, or released as an input and
// read back as the line's level.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/backends/gpio/gpio_lines.hpp"
#include "platform/port/port_backend.hpp"

namespace platform {

class GpioPort : public PortBackend {
 public:
  static constexpr uint8_t kInitialData = 0x00;
  static constexpr uint8_t kInitialControl = 0x04;  // every control line released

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

  uint8_t read(Reg reg) override;
  void write(Reg reg, uint8_t value) override;

 private:
  void check(int err, const char* operation) const;
  void set_data_direction(bool input);
  void set_control_lines(uint8_t value);

  std::string chip_;
  Lines lines_;
  uint8_t data_latch_ = kInitialData;
  uint8_t control_latch_ = kInitialControl;
  std::array<bool, 4> sunk_{};  // the control lines this port drives low
};

}  // namespace platform
