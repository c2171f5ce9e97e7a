// The real-mode memory image behind `peek`: 1 MiB, all zero but the BIOS data area words at
// segment 0x0040 that name the host's ports. Nothing ever reads the host's real memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

struct BiosPorts {
  uint16_t lpt1 = 0;              // 0040:0008
  uint16_t lpt2 = 0;              // 0040:000A
  std::array<uint16_t, 4> com{};  // 0040:0000 .. 0040:0006
  uint16_t keyboard_flags = 0;    // 0040:0017
};

class BiosMemory {
 public:
  explicit BiosMemory(const BiosPorts& ports = {});
  // The word at segment:offset; the address wraps at 1 MiB as on an 8086, so every
  // segment and offset stay inside the image.
  uint16_t peek(uint16_t segment, uint16_t offset) const;
  void poke(uint16_t segment, uint16_t offset, uint16_t value);

 private:
  std::vector<uint8_t> memory_;
};

}  // namespace platform
