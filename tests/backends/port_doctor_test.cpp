#include "platform/backends/port_doctor.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/gpio_chip_nodes.hpp"
#include "platform/host/parallel_ports.hpp"
#include "platform/host/user_identity.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using host::current_user;
using host::find_parallel_ports;
using host::gpio_chip_nodes;
using host::HostPort;
using host::is_parallel_port_base;
using host::lockdown_active;
using host::process_user;
using host::reported_parallel_bases;
using host::UserIdentity;

// A fake machine's /proc, /sys, /dev and /etc in a folder of its own, removed afterwards.
class FakeMachine {
 public:
  FakeMachine() {
    std::string pattern = ::testing::TempDir() + "/port_doctor_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp " << pattern;
    root_ = pattern;
    // The test's own groups stand in for lp and a group the user is not in.
    file("/etc/group",
         "lp:x:" + std::to_string(lp_gid()) + ":\nstaff:x:" + std::to_string(other_gid()) + ":\n");
  }
  ~FakeMachine() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  FakeMachine(const FakeMachine&) = delete;
  FakeMachine& operator=(const FakeMachine&) = delete;

  const std::string& root() const { return root_; }
  // Root may give the nodes any group; anyone else only one of their own.
  static gid_t lp_gid() { return ::geteuid() == 0 ? 4200 : ::getegid(); }
  static gid_t other_gid() { return lp_gid() + 1; }

  void file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(root_ + path).parent_path());
    std::ofstream(root_ + path) << text;
  }
  void dir(const std::string& path) { fs::create_directories(root_ + path); }
  // A device node: a regular file with the node's group and mode.
  void node(const std::string& path, mode_t mode) {
    file(path, "");
    ASSERT_EQ(::chown((root_ + path).c_str(), static_cast<uid_t>(-1), lp_gid()), 0);
    ASSERT_EQ(::chmod((root_ + path).c_str(), mode), 0);
  }

 private:
  std::string root_;
};

using Step = void (*)(FakeMachine&);

void onboard_port(FakeMachine& m) {
  m.file("/proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
  m.file("/proc/sys/dev/parport/parport0/modes", "PCSPP,TRISTATE,EPP\n");
  m.file("/proc/sys/dev/parport/parport0/irq", "7\n");
  m.file("/proc/sys/dev/parport/parport0/dma", "-1\n");
  m.file("/proc/sys/dev/parport/parport0/devices/active", "none\n");
  m.file("/proc/sys/dev/parport/default/timeslice", "200\n");
  m.file("/proc/ioports",
         "0000-0cf7 : PCI Bus 0000:00\n"
         "  0070-0077 : rtc0\n"
         "  0378-037a : parport0\n"
         "  037b-037f : parport0\n"
         "  0778-077a : parport0\n"
         "0cf8-0cff : PCI conf1\n");
}
void ppdev_loaded(FakeMachine& m) {
  m.dir("/sys/module/ppdev");
  m.node("/dev/parport0", 0660);
}
void lp_registered(FakeMachine& m) {
  m.dir("/proc/sys/dev/parport/parport0/devices/lp");
}
void lp_printer_class(FakeMachine& m) {
  m.dir("/sys/class/printer/lp0");
}
void dev_port(FakeMachine& m) {
  m.node("/dev/port", 0640);
}
void lockdown(FakeMachine& m) {
  m.file("/sys/kernel/security/lockdown", "none [integrity] confidentiality\n");
}
// A PCIe card: I/O BAR 0 at d010-d017, BAR 1 at d000-d007, a memory BAR, the rest unused.
void pcie_card(FakeMachine& m) {
  const std::string dir = "/sys/bus/pci/devices/0000:03:00.0/";
  m.file(dir + "class", "0x070102\n");
  m.file(dir + "vendor", "0x1415\n");
  m.file(dir + "device", "0xc118\n");
  m.file(dir + "resource",
         "0x000000000000d010 0x000000000000d017 0x0000000000040101\n"
         "0x000000000000d000 0x000000000000d007 0x0000000000040101\n"
         "0x00000000fe500000 0x00000000fe503fff 0x0000000000040200\n"
         "0x0000000000000000 0x0000000000000000 0x0000000000000000\n");
  // A network card beside it: not a parallel port, whatever its I/O range.
  m.file("/sys/bus/pci/devices/0000:02:00.0/class", "0x020000\n");
  m.file("/sys/bus/pci/devices/0000:02:00.0/resource",
         "0x000000000000e000 0x000000000000e0ff 0x0000000000040101\n");
}
void pcie_parport(FakeMachine& m) {
  m.file("/proc/sys/dev/parport/parport0/base-addr", "53264\t53248\n");
  m.file("/proc/sys/dev/parport/parport0/modes", "PCSPP,TRISTATE\n");
  m.file("/proc/sys/dev/parport/parport0/devices/active", "none\n");
  m.file("/proc/ioports", "  d010-d017 : parport_pc\n  d000-d007 : parport_pc\n");
  fs::create_directories(m.root() + "/sys/bus/pci/drivers/parport_pc");
  fs::create_directory_symlink("../../../bus/pci/drivers/parport_pc",
                               m.root() + "/sys/bus/pci/devices/0000:03:00.0/driver");
}
// As a bare QEMU guest with parport_pc, ppdev and lp has it: no ECP, no udev, no ppdev module
// folder, the node root's alone.
void guest(FakeMachine& m) {
  m.file("/proc/sys/dev/parport/parport0/base-addr", "888\t0\n");
  m.file("/proc/sys/dev/parport/parport0/modes", "PCSPP,TRISTATE\n");
  m.file("/proc/sys/dev/parport/parport0/devices/active", "none\n");
  m.file("/proc/sys/dev/parport/parport0/devices/lp/timeslice", "200\n");
  m.file("/proc/ioports", "  0378-037a : parport0\n");
  m.dir("/sys/devices/pnp0/00:00/ppdev/parport0");
  m.dir("/sys/class/ppdev");
  fs::create_directory_symlink("../../devices/pnp0/00:00/ppdev/parport0",
                               m.root() + "/sys/class/ppdev/parport0");
  m.node("/dev/parport0", 0600);
  m.node("/dev/port", 0600);
}
void ppdev_class_only(FakeMachine& m) {
  m.dir("/sys/class/ppdev/parport0");
}
// uss720 and its kind register a parport with no I/O address.
void usb_adapter(FakeMachine& m) {
  m.file("/proc/sys/dev/parport/parport0/base-addr", "0\t0\n");
  m.file("/proc/sys/dev/parport/parport0/modes", "PCSPP\n");
}
// GPIO chip nodes: a regular file stands in, which libgpiod refuses as no chip.
void gpio_chip(FakeMachine& m) {
  m.node("/dev/gpiochip0", 0660);
}
void gpio_chip_root_only(FakeMachine& m) {
  m.node("/dev/gpiochip1", 0600);
}
void usb_printer(FakeMachine& m) {
  m.node("/dev/usb/lp0", 0660);
}

enum class Who { member, stranger, root };

UserIdentity identity(Who who) {
  // Never the tree's owner, so only the group and the rest decide.
  const uid_t someone = ::geteuid() == 4242 ? 4343 : 4242;
  switch (who) {
    case Who::member:
      return {someone, {FakeMachine::other_gid(), FakeMachine::lp_gid()}, false};
    case Who::stranger:
      return {someone, {FakeMachine::other_gid()}, false};
    case Who::root:
      break;
  }
  return {0, {0}, false};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

const char kNoLp[] =
    "    belegt: der Druckertreiber lp hält den Port – sudo rmmod lp; dauerhaft: echo 'blacklist "
    "lp' | sudo tee /etc/modprobe.d/no-lp.conf";
const char kRootOnly[] =
    "    direkter Portzugriff nur für root (oder mit CAP_SYS_RAWIO) – mit sudo starten";
const char kNoneUsable[] =
    "Kein Port ist jetzt nutzbar – die Hinweise oben beheben; ohne Hardware: --port sim (die "
    "simulierte Prüfbank)";
const char kNoneFound[] =
    "Kein Parallelport gefunden – sudo modprobe parport_pc lädt den Treiber für eingebaute Ports "
    "und PCI-Karten; ohne Hardware: --port sim (die simulierte Prüfbank)";

struct Machine {
  const char* name;
  std::vector<Step> steps;
  Who who;
  int status;
  std::vector<std::string> lines;    // each must be a whole line of the listing
  std::vector<std::string> missing;  // no line may contain these
};

TEST(PortDoctor, ListsEachMachinesPortsWithWhatStopsThem) {
  const std::string onboard =
      "Parallelport parport0: Basis 0x378 (ECP 0x778), Modi PCSPP,TRISTATE,EPP";
  const Machine machines[] = {
      {"on-board port, ppdev loaded, user in lp",
       {onboard_port, ppdev_loaded, dev_port},
       Who::member,
       0,
       {onboard, "  erreichbar mit --port ppdev:/dev/parport0",
        "  --port raw:378 geht nicht:", kRootOnly, "Empfohlen: --port ppdev:/dev/parport0"},
       {"belegt", "Lockdown", "ohne Kerneltreiber"}},
      {"root reaches the on-board port both ways",
       {onboard_port, ppdev_loaded, dev_port},
       Who::root,
       0,
       {"  erreichbar mit --port ppdev:/dev/parport0", "  erreichbar mit --port raw:378"},
       {"geht nicht"}},
      {"lp holds the port",
       {onboard_port, ppdev_loaded, lp_registered, dev_port},
       Who::member,
       1,
       {"  --port ppdev:/dev/parport0 geht nicht:", kNoLp, kNoneUsable},
       {"erreichbar"}},
      {"lp seen only as a printer class device",
       {onboard_port, ppdev_loaded, lp_printer_class, dev_port},
       Who::member,
       1,
       {kNoLp},
       {"erreichbar"}},
      {"ppdev not loaded",
       {onboard_port, dev_port},
       Who::member,
       1,
       {"  --port ppdev:/dev/parport0 geht nicht:",
        "    ppdev ist nicht geladen – sudo modprobe ppdev", kNoneUsable},
       {"erreichbar", "kein Zugriff"}},
      {"ppdev loaded but no node",
       {onboard_port, ppdev_class_only, dev_port},
       Who::member,
       1,
       {"    /dev/parport0 fehlt, obwohl ppdev geladen ist – sudo udevadm trigger"},
       {"erreichbar", "ppdev ist nicht geladen"}},
      {"guest: a node only root may use, lp loaded",
       {guest},
       Who::member,
       1,
       {"Parallelport parport0: Basis 0x378, Modi PCSPP,TRISTATE",
        "    kein Zugriff auf /dev/parport0: Gruppe lp, Modus 0600 – sudo chgrp lp /dev/parport0 && "
        "sudo chmod 0660 /dev/parport0, dazu sudo usermod -aG lp $USER und neu anmelden",
        kNoLp, kRootOnly},
       {"erreichbar", "ECP", "usermod -aG lp $USER, dann"}},
      {"guest as root: raw while lp holds ppdev",
       {guest},
       Who::root,
       0,
       {"  --port ppdev:/dev/parport0 geht nicht:", kNoLp, "  erreichbar mit --port raw:378",
        "Empfohlen: --port raw:378"},
       {"kein Zugriff"}},
      {"user not in the node's group",
       {onboard_port, ppdev_loaded, dev_port},
       Who::stranger,
       1,
       {"    kein Zugriff auf /dev/parport0: Gruppe lp, Sie sind nicht darin – sudo usermod -aG lp "
        "$USER, dann neu anmelden"},
       {"erreichbar", "ppdev ist nicht geladen"}},
      {"root on raw with lockdown on",
       {onboard_port, dev_port, lockdown},
       Who::root,
       1,
       {"  --port raw:378 geht nicht:",
        "    der Kernel-Lockdown (integrity) sperrt /dev/port auch für root – ppdev nutzen",
        kNoneUsable},
       {"erreichbar", "nur für root"}},
      {"PCIe card with a parport entry",
       {pcie_card, pcie_parport, ppdev_loaded, dev_port},
       Who::root,
       0,
       {"Parallelport parport0: Basis 0xD010 (ECP 0xD000), Modi PCSPP,TRISTATE",
        "  PCI-Karte 0000:03:00.0 (1415:c118), Treiber parport_pc",
        "  erreichbar mit --port ppdev:/dev/parport0", "  erreichbar mit --port raw:D010"},
       {"ohne Kerneltreiber", "0000:02:00.0", "0xE000"}},
      {"PCIe card without its driver",
       {pcie_card, dev_port},
       Who::member,
       1,
       {"Parallelport ohne Kerneltreiber: Basis 0xD010",
        "  PCI-Karte 0000:03:00.0 (1415:c118), kein Treiber gebunden",
        "  der Kernel führt den Port nicht – sudo modprobe parport_pc, dann --ports erneut",
        "  --port raw:D010 geht nicht:", kRootOnly, kNoneUsable},
       {"ppdev:", "0000:02:00.0"}},
      {"PCIe card without its driver, as root",
       {pcie_card, dev_port},
       Who::root,
       0,
       {"  erreichbar mit --port raw:D010", "Empfohlen: --port raw:D010"},
       {"ppdev:"}},
      {"USB adapter registered as parport0",
       {usb_adapter, ppdev_loaded, dev_port},
       Who::root,
       0,
       {"Parallelport parport0: ohne I/O-Adresse (USB-Adapter), Modi PCSPP",
        "  erreichbar mit --port ppdev:/dev/parport0"},
       {"raw:"}},
      {"only a USB printer",
       {usb_printer},
       Who::member,
       1,
       {"USB-Drucker /dev/usb/lp0: steuert keine Pins, spricht nur das Druckerprotokoll",
        "  dafür einen echten Parallelport (PCI-/PCIe-Karte) nehmen oder einen USB-Adapter, der "
        "sich als /dev/parportN anmeldet",
        kNoneFound},
       {"Parallelport parport", "erreichbar"}},
      {"a GPIO chip in a group the user is not in",
       {gpio_chip},
       Who::stranger,
       1,
       {"GPIO-Chip gpiochip0", "  --port gpio:gpiochip0 geht nicht:",
        "    kein Zugriff auf /dev/gpiochip0: Gruppe lp, Sie sind nicht darin – sudo usermod -aG "
        "lp $USER, dann neu anmelden",
        kNoneUsable},
       {"erreichbar", "Kein Parallelport gefunden"}},
      {"a GPIO node only its owner may use",
       {gpio_chip_root_only},
       Who::stranger,
       1,
       {"    kein Zugriff auf /dev/gpiochip1: Gruppe lp, Modus 0600 – sudo groupadd -f gpio && "
        "sudo chgrp gpio /dev/gpiochip1 && sudo chmod 0660 /dev/gpiochip1, dazu sudo usermod -aG "
        "gpio $USER und neu anmelden"},
       {"erreichbar"}},
      {"a GPIO node that is no chip",
       {gpio_chip, onboard_port, ppdev_loaded},
       Who::member,
       0,
       {"GPIO-Chip gpiochip0", "    /dev/gpiochip0 ist kein GPIO-Chip",
        "Empfohlen: --port ppdev:/dev/parport0"},
       {"gpio:gpiochip0 erreichbar"}},
      {"nothing at all", {}, Who::root, 1, {kNoneFound}, {"Parallelport parport", "USB-Drucker"}},
  };
  for (const Machine& machine : machines) {
    SCOPED_TRACE(machine.name);
    FakeMachine m;
    for (Step step : machine.steps)
      step(m);
    std::string text;
    EXPECT_EQ(describe_ports(m.root(), identity(machine.who), text), machine.status) << text;
    const std::vector<std::string> lines = lines_of(text);
    for (const std::string& line : machine.lines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
          << "missing line: " << line << "\n"
          << text;
    }
    for (const std::string& part : machine.missing) {
      EXPECT_EQ(text.find(part), std::string::npos) << "unexpected: " << part << "\n" << text;
    }
  }
}

TEST(PortDoctor, GpioChipsInTheOrderOfTheirNumbers) {
  FakeMachine m;
  for (const char* name : {"gpiochip10", "gpiochip2", "gpiochip0", "gpiochipx", "parport0"})
    m.node(std::string("/dev/") + name, 0660);
  EXPECT_EQ(gpio_chip_nodes(m.root()),
            (std::vector<std::string>{"/dev/gpiochip0", "/dev/gpiochip2", "/dev/gpiochip10"}));
}

TEST(PortDoctor, MergesTheSourcesIntoOneEntryPerPort) {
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

TEST(PortDoctor, AcceptsOnlyBasesTheMachineReportsAsParallelPorts) {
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

TEST(PortDoctor, LockdownIsTheBracketedModeOtherThanNone) {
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
TEST(PortDoctor, ProcessUserIsTheEffectiveIdentityOfItsStatus) {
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
TEST(PortDoctor, CurrentUserIsThisProcess) {
  UserIdentity user = current_user();
  EXPECT_EQ(user.uid, ::geteuid());
  EXPECT_NE(std::find(user.groups.begin(), user.groups.end(), ::getegid()), user.groups.end());
}

}  // namespace
}  // namespace platform
