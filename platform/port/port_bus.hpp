// The I/O bus the programs' `inport`, `outport` and `peek` go through. It maps exactly one
// parallel port: base+0..2 are its registers, base+3..7 an idle register block (reads 0,
// writes ignored), every other address a floating bus (reads 0xFF, writes ignored). So
// whatever address a user types, only the configured port's registers are ever reached.
#pragma once

#include <cstdint>

#include "platform/port/bios.hpp"
#include "platform/port/port_backend.hpp"

namespace platform {

class PortBus {
 public:
  PortBus(PortBackend& backend, uint16_t base, const BiosMemory& bios);

  // A 16-bit word: the low byte from `address`, the high byte from `address` + 1 (the
  // address arithmetic wraps at 0xFFFF).
  uint16_t inport(uint16_t address);
  void outport(uint16_t address, uint16_t value);
  uint8_t inportb(uint16_t address);
  void outportb(uint16_t address, uint8_t value);

  uint16_t peek(uint16_t segment, uint16_t offset) const { return bios_.peek(segment, offset); }
  uint16_t base() const { return base_; }

 private:
  PortBackend& backend_;
  uint16_t base_;
  const BiosMemory& bios_;
};

}  // namespace platform
