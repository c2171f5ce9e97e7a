// A parallel port's three registers, as a backend reaches them (simulated bench, /dev/port,
// ppdev). Programs never see a backend: they go through the I/O bus of port_bus.hpp.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace platform {

enum class Reg : uint8_t { data = 0, status = 1, control = 2 };

// What a data line or register that nothing drives reads: the bus floats high.
constexpr uint8_t kFloatingBus = 0xFF;

// Control register bit 5: the data lines turn to input and the data register reads them.
constexpr uint8_t kControlDataInput = 0x20;

// Thrown by a backend whose port fails after the start (a USB adapter pulled, EIO), so the
// program ends at once with one line naming the port instead of showing a floating bus.
struct PortFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class PortBackend {
 public:
  virtual ~PortBackend() = default;
  virtual uint8_t read(Reg reg) = 0;
  virtual void write(Reg reg, uint8_t value) = 0;
  // A 16-bit read of `low` (data or status) and the register above it, as the bus splits it
  // into two byte reads, low first. A backend whose every look at the lines is a round trip
  // (a Firmata board) takes both registers in one.
  virtual uint16_t read_word(Reg low) {
    const uint8_t first = read(low);
    const uint8_t second = read(static_cast<Reg>(static_cast<uint8_t>(low) + 1));
    return static_cast<uint16_t>(first | second << 8);
  }
};

}  // namespace platform
