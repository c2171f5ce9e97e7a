#include "platform/port/port_bus.hpp"

namespace platform {

namespace {

constexpr uint16_t kRegisterCount = 3;  // data, status, control
constexpr uint16_t kBlockSize = 8;      // the port's decoded block; the rest is an idle register
constexpr uint8_t kIdleRegister = 0x00;

}  // namespace

PortBus::PortBus(PortBackend& backend, uint16_t base, const BiosMemory& bios)
    : backend_(backend), base_(base), bios_(bios) {}

uint8_t PortBus::inportb(uint16_t address) {
  // Unsigned 16-bit distance from the base, so a block that wraps past 0xFFFF decodes too.
  auto offset = static_cast<uint16_t>(address - base_);
  if (offset < kRegisterCount) return backend_.read(static_cast<Reg>(offset));
  if (offset < kBlockSize) return kIdleRegister;
  return kFloatingBus;
}

void PortBus::outportb(uint16_t address, uint8_t value) {
  auto offset = static_cast<uint16_t>(address - base_);
  if (offset < kRegisterCount) backend_.write(static_cast<Reg>(offset), value);
}

uint16_t PortBus::inport(uint16_t address) {
  // A word of two registers is the backend's to read at once.
  if (auto offset = static_cast<uint16_t>(address - base_); offset + 1 < kRegisterCount)
    return backend_.read_word(static_cast<Reg>(offset));
  uint8_t low = inportb(address);
  uint8_t high = inportb(static_cast<uint16_t>(address + 1));
  return static_cast<uint16_t>(low | (high << 8));
}

void PortBus::outport(uint16_t address, uint16_t value) {
  outportb(address, static_cast<uint8_t>(value));
  outportb(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace platform
