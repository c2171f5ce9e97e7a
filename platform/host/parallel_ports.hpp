// The machine's parallel ports as procfs, sysfs and /dev show them: the kernel's parport
// entries, PCI parallel cards, the parport ranges of /proc/ioports, the ppdev driver and the
// kernel's lockdown. Every file is read below `root` ("" for the machine itself), so tests lay
// out a fake tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

struct PciCard {
  std::string slot;  // 0000:03:00.0
  uint16_t vendor = 0;
  uint16_t device = 0;
  std::string driver;              // the bound driver, empty when none
  std::vector<uint16_t> io_bases;  // its I/O BARs in BAR order
};

// One parallel port as found; sources are merged by base address.
struct HostPort {
  std::string name;   // parportN; empty when the kernel has no driver for the port
  int index = -1;     // the N of parportN
  uint16_t base = 0;  // SPP base; 0 when the port has no I/O address (a USB adapter)
  uint16_t ecp_base = 0;
  std::string modes;                 // as the kernel lists them; empty when unknown
  std::vector<std::string> clients;  // drivers registered on the port: lp, ppdev0, ...
  bool lp_holds = false;
  std::optional<PciCard> pci;
};

// Kernel entries in order of N, then ports the kernel has no driver for, by base.
std::vector<HostPort> find_parallel_ports(const std::string& root);
// USB printer class nodes (/dev/usb/lpN): the printer protocol only, no pin access.
std::vector<std::string> find_usb_printers(const std::string& root);

// Every base the machine reports as a parallel port (parport base-addr SPP and ECP, parport
// ranges of /proc/ioports, I/O BARs of PCI parallel controllers), sorted: the raw backend
// refuses other addresses over /dev/port.
std::vector<uint16_t> reported_parallel_bases(const std::string& root);
// Reported, or one of the ISA LPT bases 0x378, 0x278, 0x3BC.
bool is_parallel_port_base(uint16_t base, const std::string& root);

// The kernel's lockdown mode ("integrity", "confidentiality") when it is on: /dev/port is then
// refused even to root.
std::optional<std::string> lockdown_mode(const std::string& root);
bool lockdown_active(const std::string& root);

// The ppdev driver is loaded: it registers a class device per port even where no udev makes
// the node.
bool ppdev_loaded(const std::string& root);

}  // namespace platform::host
