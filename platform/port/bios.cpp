#include "platform/port/bios.hpp"

#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "platform/backends/port_doctor.hpp"
#include "platform/os/number.hpp"

namespace platform {

namespace {

constexpr uint32_t kMemorySize = 0x100000;  // 1 MiB: the 8086's 20 address lines
constexpr uint32_t kAddressMask = kMemorySize - 1;
constexpr uint16_t kBiosDataSegment = 0x0040;

uint32_t linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t{segment} << 4) + offset) & kAddressMask;
}

// The first number of a small sysfs/procfs file; nothing when the file is missing or holds
// no number (a host without that port).
std::optional<unsigned long> first_number(const std::string& path, int base) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The number is the file's first word: what follows it (a line end, more words) is not.
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return std::nullopt;
  const size_t end = text.find_first_of(" \t\r\n", start);
  const auto value = parse_number(
      std::string_view(text).substr(start, end == std::string::npos ? end : end - start), base);
  if (!value || *value > std::numeric_limits<unsigned long>::max()) return std::nullopt;
  return static_cast<unsigned long>(*value);
}

std::optional<uint16_t> as_port(std::optional<unsigned long> value) {
  if (!value || *value == 0 || *value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

}  // namespace

BiosMemory::BiosMemory(const BiosPorts& ports) : memory_(kMemorySize, 0) {
  for (size_t i = 0; i < ports.com.size(); ++i) {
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

std::array<uint16_t, 4> host_serial_bases() {
  std::array<uint16_t, 4> bases{};
  for (size_t i = 0; i < bases.size(); ++i) {
    std::string dir = "/sys/class/tty/ttyS" + std::to_string(i) + "/";
    // The kernel lists ttyS0..3 even without a UART; type 0 (PORT_UNKNOWN) says none is there.
    auto type = first_number(dir + "type", 10);
    if (!type || *type == 0) continue;
    bases[i] = as_port(first_number(dir + "port", 16)).value_or(0);
  }
  return bases;
}

std::optional<uint16_t> host_parallel_base(int index) {
  for (const HostPort& port : find_parallel_ports("")) {
    if (port.index == index && port.base != 0) return port.base;
  }
  return std::nullopt;
}

std::vector<uint16_t> host_parallel_bases() {
  std::vector<uint16_t> bases;
  for (const HostPort& port : find_parallel_ports("")) {
    // The ports the kernel numbers come first, in order; only parport0..3 count here.
    if (port.index >= 0 && port.index < 4 && port.base != 0) bases.push_back(port.base);
  }
  return bases;
}

}  // namespace platform
