// A parallel port's three registers, as a backend reaches them (simulated bench, /dev/port,
// ppdev). Programs never see a backend: they go through the I/O bus of port_bus.hpp.
#pragma once

#include <cstdint>

namespace platform {

enum class Reg : uint8_t { data = 0, status = 1, control = 2 };

class PortBackend {
 public:
  virtual ~PortBackend() = default;
  virtual uint8_t read(Reg reg) = 0;
  virtual void write(Reg reg, uint8_t value) = 0;
};

}  // namespace platform
