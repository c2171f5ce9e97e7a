#include "platform/port/bios.hpp"

#include <cstddef>

namespace platform {

namespace {

constexpr uint32_t kMemorySize = 0x100000;  // 1 MiB: the 8086's 20 address lines
constexpr uint32_t kAddressMask = kMemorySize - 1;
constexpr uint16_t kBiosDataSegment = 0x0040;

uint32_t linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t{segment} << 4) + offset) & kAddressMask;
}

}  // namespace

BiosMemory::BiosMemory(const BiosPorts& ports) : memory_(kMemorySize, 0) {
  for (std::size_t i = 0; i < ports.com.size(); ++i) {
    poke(kBiosDataSegment, static_cast<uint16_t>(2 * i), ports.com[i]);
  }
  poke(kBiosDataSegment, 0x0008, ports.lpt1);
  poke(kBiosDataSegment, 0x000A, ports.lpt2);
  poke(kBiosDataSegment, 0x0017, ports.keyboard_flags);
}

uint16_t BiosMemory::peek(uint16_t segment, uint16_t offset) const {
  uint32_t at = linear(segment, offset);
  return static_cast<uint16_t>(memory_[at] | (memory_[(at + 1) & kAddressMask] << 8));
}

void BiosMemory::poke(uint16_t segment, uint16_t offset, uint16_t value) {
  uint32_t at = linear(segment, offset);
  memory_[at] = static_cast<uint8_t>(value);
  memory_[(at + 1) & kAddressMask] = static_cast<uint8_t>(value >> 8);
}

}  // namespace platform
