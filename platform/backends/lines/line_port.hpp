// A parallel port's three registers on 17 lines of a backend's own (--port gpio:CHIP[:MAP],
// --port firmata:DEVICE[:MAP]), with the connector's bits and inversions: data pins outputs
// (inputs while control bit 5 is set), status pins inputs, control pins open-collector:
// driven low, or released as an input and read back as the line's level.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/backends/lines/port_lines.hpp"
#include "platform/port/port_backend.hpp"

namespace platform {

class LinePort : public PortBackend {
 public:
  static constexpr uint8_t kInitialData = 0x00;
  static constexpr uint8_t kInitialControl = 0x04;  // every control line released

  // `lines` as the power-on latches leave them: data pins driving 0, status and control pins
  // released.
  explicit LinePort(std::unique_ptr<PortLines> lines);

  uint8_t read(Reg reg) override;
  void write(Reg reg, uint8_t value) override;
  // Both registers' pins in one look.
  uint16_t read_word(Reg low) override;

 private:
  // The pins a read of `reg` looks at: none for data lines the port drives, nor for the
  // control lines it sinks.
  PinSet asked(Reg reg) const;
  // The register's value when the pins of `high` are high.
  uint8_t value(Reg reg, PinSet high) const;
  void set_control_lines(uint8_t value);

  std::unique_ptr<PortLines> lines_;
  uint8_t data_latch_ = kInitialData;
  uint8_t control_latch_ = kInitialControl;
  PinSet sunk_ = 0;  // the control lines this port drives low
};

}  // namespace platform
