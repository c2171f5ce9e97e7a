#include "platform/host/legacy_ports.hpp"

#include "platform/host/host_files.hpp"
#include "platform/host/parallel_ports.hpp"

namespace platform::host {

namespace {

constexpr int kBiosPorts = 4;  // LPT1..4, COM1..4

std::optional<uint16_t> as_port(std::optional<unsigned long long> value) {
  if (!value || *value == 0 || *value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

}  // namespace

std::array<uint16_t, 4> serial_port_bases(const std::string& root) {
  std::array<uint16_t, 4> bases{};
  for (size_t i = 0; i < bases.size(); ++i) {
    const std::string dir = root + "/sys/class/tty/ttyS" + std::to_string(i) + "/";
    // The kernel lists ttyS0..3 even without a UART; type 0 (PORT_UNKNOWN) says none is there.
    const auto type = first_number(dir + "type", 10);
    if (!type || *type == 0) continue;
    bases[i] = as_port(first_number(dir + "port", 16)).value_or(0);
  }
  return bases;
}

std::vector<uint16_t> parallel_port_bases(const std::string& root) {
  std::vector<uint16_t> bases;
  for (const HostPort& port : find_parallel_ports(root)) {
    // The ports the kernel numbers come first, in order; only parport0..3 count here.
    if (port.index >= 0 && port.index < kBiosPorts && port.base != 0) bases.push_back(port.base);
  }
  return bases;
}

std::optional<uint16_t> parallel_port_base(int index, const std::string& root) {
  for (const HostPort& port : find_parallel_ports(root)) {
    if (port.index == index && port.base != 0) return port.base;
  }
  return std::nullopt;
}

}  // namespace platform::host
