// The port doctor behind --ports: finds the machine's parallel ports in procfs, sysfs and /dev,
// says how each is reached (--port PORT) and what stops this user from using it, with the fix.
// Every file is read below `root` ("" for the machine itself), so tests lay out a fake tree.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct UserIdentity {
  uid_t uid = 0;
  std::vector<gid_t> groups;  // includes the primary group
  bool raw_io = false;        // holds CAP_SYS_RAWIO
};
// The effective identity of the process whose status is <root>/proc/self/status: the second
// fields of its Uid: and Gid: lines, its Groups: and CAP_SYS_RAWIO of CapEff:; none when the
// file has no Uid: and Gid: (no procfs).
std::optional<UserIdentity> process_user(const std::string& root);
// The effective identity of this process.
UserIdentity current_user();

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
// The kernel's lockdown is on: /dev/port is refused even to root.
bool lockdown_active(const std::string& root);

// One way to reach a port and what stands in its way, one German line per obstacle.
struct PortRoute {
  std::string port;  // ppdev:/dev/parport0, raw:378
  std::vector<std::string> obstacles;
  bool usable() const { return obstacles.empty(); }
};
// The routes of the port backends, in their order; each backend's doctor says whether it
// reaches the port at all.
std::vector<PortRoute> port_routes(const HostPort& port, const std::string& root,
                                   const UserIdentity& user);

// ppdev, when the kernel has the port; raw, when it has an I/O base.
std::optional<PortRoute> ppdev_route(const HostPort& port, const std::string& root,
                                     const UserIdentity& user);
std::optional<PortRoute> raw_route(const HostPort& port, const std::string& root,
                                   const UserIdentity& user);

// The GPIO chip nodes under <root>/dev, as paths without the root ("/dev/gpiochip0"), by N.
std::vector<std::string> gpio_chip_nodes(const std::string& root);
// What lets `user` open the GPIO chip node `path`: its group and how to join it, or how to
// give the node a group to join. One German clause, no full stop.
std::string gpio_access_fix(const std::string& root, const std::string& path,
                            const UserIdentity& user);
// The --ports blocks of the GPIO chips, one each, added to `text`; the first usable chip's
// PORT goes to `recommended` if that is still empty. Returns the number of chips found.
int describe_gpio_chips(const std::string& root, const UserIdentity& user, std::string& text,
                        std::string& recommended);

// The --ports listing; returns 0 when at least one port is usable for `user`, 1 when none.
int describe_ports(const std::string& root, const UserIdentity& user, std::string& text);

}  // namespace platform
