// The readers of platform/host on fake machines: the parallel ports, the bases the raw
// backend accepts, the lockdown, the process's identity, the GPIO chip nodes, the USB serial
// devices and the BIOS's port bases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/gpio_chip_nodes.hpp"
#include "platform/host/legacy_ports.hpp"
#include "platform/host/parallel_ports.hpp"
#include "platform/host/usb_serial_devices.hpp"
#include "platform/host/user_identity.hpp"
#include "tests/support/fake_machine.hpp"

namespace platform::host {
namespace {

TEST(Host, GpioChipsInTheOrderOfTheirNumbers) {
  FakeMachine m;
  for (const char* name : {"gpiochip10", "gpiochip2", "gpiochip0", "gpiochipx", "parport0"})
    m.node(std::string("/dev/") + name, 0660);
  EXPECT_EQ(gpio_chip_nodes(m.root()),
            (std::vector<std::string>{"/dev/gpiochip0", "/dev/gpiochip2", "/dev/gpiochip10"}));
}

// ACM before USB, each by its number; the ids from the USB device above the tty's interface
// (cdc_acm) or port (ch341); a tty that is no USB device's has none.
TEST(Host, UsbSerialDevicesWithTheIdsOfTheirUsbDevice) {
  FakeMachine m;
  usb_tty(m, "ttyUSB0", "1-2", "1-2:1.0/ttyUSB0", "1a86", "7523");
  usb_tty(m, "ttyACM10", "1-3", "1-3:1.0", "2a03", "0043");
  usb_tty(m, "ttyACM0", "1-1", "1-1:1.0", "2341", "0043", "Arduino Uno");
  m.dir("/sys/devices/platform/serial8250/tty/ttyS0");
  m.dir("/sys/class/tty/ttyS0");
  m.dir("/sys/class/tty/ttyACM2");  // no device link
  struct Seen {
    std::string name;
    std::optional<uint16_t> vendor, product;
    std::string product_name;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (const UsbSerialDevice& d : usb_serial_devices(m.root()))
    seen.push_back({d.name, d.vendor, d.product, d.product_name});
  EXPECT_EQ(seen, (std::vector<Seen>{{"ttyACM0", 0x2341, 0x0043, "Arduino Uno"},
                                     {"ttyACM2", std::nullopt, std::nullopt, ""},
                                     {"ttyACM10", 0x2A03, 0x0043, ""},
                                     {"ttyUSB0", 0x1A86, 0x7523, ""}}));
}

TEST(Host, MergesTheSourcesIntoOneEntryPerPort) {
  FakeMachine m;
  onboard_port(m);
  pcie_card(m);
  // The card's port is parport1; a second card has no driver yet.
  m.file("/proc/sys/dev/parport/parport1/base-addr", "53264\t0\n");
  m.file("/proc/ioports",
         "  0378-037a : parport0\n  037b-037f : parport0\n  0778-077a : parport0\n"
         "  d000-d007 : parport_pc\n  d010-d017 : parport_pc\n");
  m.file("/sys/bus/pci/devices/0000:04:00.0/class", "0x070101\n");
  m.file("/sys/bus/pci/devices/0000:04:00.0/resource",
         "0x000000000000c000 0x000000000000c007 0x0000000000040101\n");
  lp_registered(m);

  const std::vector<HostPort> ports = find_parallel_ports(m.root());
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].name, "parport0");
  EXPECT_EQ(ports[0].base, 0x378);
  EXPECT_EQ(ports[0].ecp_base, 0x778);
  EXPECT_EQ(ports[0].modes, "PCSPP,TRISTATE,EPP");
  EXPECT_TRUE(ports[0].lp_holds);
  EXPECT_FALSE(ports[0].pci.has_value());
  EXPECT_EQ(ports[1].name, "parport1");
  EXPECT_EQ(ports[1].base, 0xD010);
  EXPECT_EQ(ports[1].ecp_base, 0);
  EXPECT_FALSE(ports[1].lp_holds);
  ASSERT_TRUE(ports[1].pci.has_value());
  EXPECT_EQ(ports[1].pci->slot, "0000:03:00.0");
  EXPECT_EQ(ports[1].pci->vendor, 0x1415);
  EXPECT_EQ(ports[1].pci->device, 0xc118);
  EXPECT_EQ(ports[1].pci->io_bases, (std::vector<uint16_t>{0xD010, 0xD000}));
  EXPECT_EQ(ports[2].name, "");
  EXPECT_EQ(ports[2].base, 0xC000);
  ASSERT_TRUE(ports[2].pci.has_value());
  EXPECT_EQ(ports[2].pci->slot, "0000:04:00.0");

  // A kernel without the parport sysctl tree: /proc/ioports alone names the port.
  FakeMachine bare;
  bare.file("/proc/ioports",
            "  0378-037a : parport0\n  037b-037f : parport0\n"
            "  0778-077a : parport0\n");
  const std::vector<HostPort> only = find_parallel_ports(bare.root());
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].name, "parport0");
  EXPECT_EQ(only[0].base, 0x378);
}

TEST(Host, AcceptsOnlyBasesTheMachineReportsAsParallelPorts) {
  FakeMachine m;
  onboard_port(m);
  pcie_card(m);
  EXPECT_EQ(reported_parallel_bases(m.root()),
            (std::vector<uint16_t>{0x378, 0x778, 0xD000, 0xD010}));
  struct Case {
    uint16_t base;
    bool accepted;
  };
  for (Case c : {Case{0x378, true}, Case{0xD010, true}, Case{0x778, true}, Case{0x70, false},
                 Case{0xCF8, false}, Case{0xE000, false}, Case{0x37B, false}}) {
    EXPECT_EQ(is_parallel_port_base(c.base, m.root()), c.accepted) << std::hex << c.base;
  }

  // Without any tree only the ISA LPT bases pass; a non-root reader of /proc/ioports sees
  // zeros, which name no base.
  FakeMachine bare;
  bare.file("/proc/ioports", "  0000-0000 : parport0\n");
  EXPECT_EQ(reported_parallel_bases(bare.root()), std::vector<uint16_t>{});
  for (Case c : {Case{0x378, true}, Case{0x278, true}, Case{0x3BC, true}, Case{0xD010, false},
                 Case{0, false}}) {
    EXPECT_EQ(is_parallel_port_base(c.base, bare.root()), c.accepted) << std::hex << c.base;
  }
}

TEST(Host, LockdownIsTheBracketedModeOtherThanNone) {
  struct Case {
    const char* text;  // nullptr: no securityfs entry
    bool active;
  };
  for (Case c : {Case{"none [integrity] confidentiality\n", true},
                 Case{"none integrity [confidentiality]\n", true},
                 Case{"[none] integrity confidentiality\n", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.text ? c.text : "missing");
    FakeMachine m;
    if (c.text) m.file("/sys/kernel/security/lockdown", c.text);
    EXPECT_EQ(lockdown_active(m.root()), c.active);
  }
}

// Real and effective ids apart, and the capability in the permitted and bounding sets only, so
// that a real id or the wrong set taken for the effective one shows.
TEST(Host, ProcessUserIsTheEffectiveIdentityOfItsStatus) {
  struct Case {
    const char* name;
    const char* ids;  // the Uid: to Groups: lines
    const char* cap_eff;
    uid_t uid;
    std::vector<gid_t> groups;
    bool raw_io;
  };
  const Case cases[] = {
      {"setuid root",
       "Uid:\t1000\t0\t0\t0\nGid:\t1000\t7\t7\t7\nFDSize:\t64\nGroups:\t24 27 1000 \n",
       "000001ffffffffff",
       0,
       {7, 24, 27, 1000},
       true},
      {"root turned user, only CAP_SYS_RAWIO left",
       "Uid:\t0\t1000\t0\t1000\nGid:\t0\t1000\t0\t1000\nFDSize:\t64\nGroups:\t7 \n",
       "0000000000020000",
       1000,
       {1000, 7},
       true},
      {"root turned user",
       "Uid:\t0\t1000\t0\t1000\nGid:\t0\t1000\t0\t1000\nFDSize:\t64\nGroups:\t\n",
       "0000000000000000",
       1000,
       {1000},
       false},
      {"root without CAP_SYS_RAWIO",
       "Uid:\t0\t0\t0\t0\nGid:\t0\t0\t0\t0\nFDSize:\t64\nGroups:\t\n",
       "000001fffffdffff",
       0,
       {0},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine m;
    m.file("/proc/self/status", std::string("Name:\tkordane\nState:\tR (running)\nPid:\t4242\n")
                                    .append(c.ids)
                                    .append("CapInh:\t0000000000000000\n")
                                    .append("CapPrm:\t000001ffffffffff\nCapEff:\t")
                                    .append(c.cap_eff)
                                    .append("\nCapBnd:\t000001ffffffffff\n"));
    const std::optional<UserIdentity> user = process_user(m.root());
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->uid, c.uid);
    EXPECT_EQ(user->groups, c.groups);
    EXPECT_EQ(user->raw_io, c.raw_io);
  }
  // No procfs: no identity, rather than root's.
  FakeMachine bare;
  EXPECT_FALSE(process_user(bare.root()).has_value());
}

// This process's own status file, as the kernel writes it.
TEST(Host, CurrentUserIsThisProcess) {
  UserIdentity user = current_user();
  EXPECT_EQ(user.uid, ::geteuid());
  EXPECT_NE(std::find(user.groups.begin(), user.groups.end(), ::getegid()), user.groups.end());
}

// The words a BIOS would hold: a UART's base where the kernel found one (type not 0), the bases
// of parport0..3 in order, and each port's base by its number.
TEST(Host, LegacyPortBasesAreTheSerialAndParallelPortsTheKernelFound) {
  FakeMachine m;
  m.file("/sys/class/tty/ttyS0/type", "4\n");
  m.file("/sys/class/tty/ttyS0/port", "0x3F8\n");
  m.file("/sys/class/tty/ttyS1/type", "0\n");  // listed, no UART
  m.file("/sys/class/tty/ttyS1/port", "0x2F8\n");
  m.file("/sys/class/tty/ttyS3/type", "4\n");
  m.file("/sys/class/tty/ttyS3/port", "0x2e8 \n");
  m.file("/proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
  m.file("/proc/sys/dev/parport/parport1/base-addr", "0\t0\n");  // a USB adapter
  m.file("/proc/sys/dev/parport/parport2/base-addr", "53264\t0\n");
  m.file("/proc/sys/dev/parport/parport4/base-addr", "632\t0\n");  // past LPT4
  EXPECT_EQ(serial_port_bases(m.root()), (std::array<uint16_t, 4>{0x3F8, 0, 0, 0x2E8}));
  EXPECT_EQ(parallel_port_bases(m.root()), (std::vector<uint16_t>{0x378, 0xD010}));
  EXPECT_EQ(parallel_port_base(2, m.root()), 0xD010);
  EXPECT_EQ(parallel_port_base(1, m.root()), std::nullopt);
  EXPECT_EQ(parallel_port_base(4, m.root()), 0x278);
  EXPECT_EQ(parallel_port_base(3, m.root()), std::nullopt);

  FakeMachine bare;
  EXPECT_EQ(serial_port_bases(bare.root()), (std::array<uint16_t, 4>{}));
  EXPECT_EQ(parallel_port_bases(bare.root()), std::vector<uint16_t>{});
}

}  // namespace
}  // namespace platform::host
