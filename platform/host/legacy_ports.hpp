// The port bases a PC's BIOS names in its data area, as the host has them: the serial ports
// of /sys/class/tty/ttyS0..3 and the parallel ports the kernel numbers. Read below `root` ("" for
// the machine itself).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

// The serial port bases of ttyS0..3 (0 where no UART is present).
std::array<uint16_t, 4> serial_port_bases(const std::string& root);
// The bases of parport0..3, in order, those with an I/O address.
std::vector<uint16_t> parallel_port_bases(const std::string& root);
// The base address of parport<index>, if the host has that port and it has an I/O address.
std::optional<uint16_t> parallel_port_base(int index, const std::string& root);

}  // namespace platform::host
