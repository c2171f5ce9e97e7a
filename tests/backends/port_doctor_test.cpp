/*
 * Builds small fake machines and checks what describe_ports tells a given user about their ports.
 * Step functions each add one fact to a FakeMachine's file tree, such as a loaded module, a device
 * node or a lockdown. A table combines steps with an identity and states the expected status, the
 * lines that must appear and the fragments that must not. One loop at the end runs all rows, each
 * on a fresh tree. The expected texts are German because they are compared with the listing word
 * for word.
 */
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

#include "platform/host/user_identity.hpp"
#include "tests/support/fake_machine.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using host::UserIdentity;

using Step = void (*)(FakeMachine&);

// Two separate signs of ppdev: the module's folder says the driver is loaded, the node is what a
// user opens. Mode 0660 lets the node's group read and write, so membership in lp decides for
// anyone but root.
void ppdev_loaded(FakeMachine& m) {
  m.dir("/sys/module/ppdev");
  m.node("/dev/parport0", 0660);
}
// A second trace of the lp driver, apart from its entry under the port's devices. A row with this
// step alone as the sign of lp expects the same advice to unload it.
void lp_printer_class(FakeMachine& m) {
  m.dir("/sys/class/printer/lp0");
}
// The group may read but not write here. The rows expect raw access to be refused even to a member
// of lp, with the hint that it needs root or CAP_SYS_RAWIO.
void dev_port(FakeMachine& m) {
  m.node("/dev/port", 0640);
}
// The kernel lists all modes and puts the active one in brackets, so this is integrity. It has to
// block /dev/port for root too.
void lockdown(FakeMachine& m) {
  m.file("/sys/kernel/security/lockdown", "none [integrity] confidentiality\n");
}
// Gives the card's port a parport entry and a bound driver. It has to follow pcie_card in a row's
// steps, because the driver link is placed in the card's device folder and creating a link does
// not create its parent. The sysctl file is decimal, base first and ECP base second: 53264 is
// 0xD010 and 53248 is 0xD000.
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
  // 888 is 0x378. The second number, 0, means no ECP registers, so the listing must leave out the
  // ECP part.
  m.file("/proc/sys/dev/parport/parport0/base-addr", "888\t0\n");
  m.file("/proc/sys/dev/parport/parport0/modes", "PCSPP,TRISTATE\n");
  m.file("/proc/sys/dev/parport/parport0/devices/active", "none\n");
  // Being registered is enough for lp to count as holding the port: the active file above says
  // none, yet the rows for this machine expect the lp hint.
  m.file("/proc/sys/dev/parport/parport0/devices/lp/timeslice", "200\n");
  m.file("/proc/ioports", "  0378-037a : parport0\n");
  m.dir("/sys/devices/pnp0/00:00/ppdev/parport0");
  m.dir("/sys/class/ppdev");
  // The class entry is a relative link, resolved from /sys/class/ppdev, so two steps up lead to
  // /sys and on to the device folder made above.
  fs::create_directory_symlink("../../devices/pnp0/00:00/ppdev/parport0",
                               m.root() + "/sys/class/ppdev/parport0");
  m.node("/dev/parport0", 0600);
  m.node("/dev/port", 0600);
}
// ppdev is present but has no node under /dev. The advice must then be to trigger udev, not to
// load the module again.
void ppdev_class_only(FakeMachine& m) {
  m.dir("/sys/class/ppdev/parport0");
}
// uss720 and its kind register a parport with no I/O address.
void usb_adapter(FakeMachine& m) {
  // Base 0 is no address to hand to the raw backend, so the listing may offer this port through
  // ppdev only.
  m.file("/proc/sys/dev/parport/parport0/base-addr", "0\t0\n");
  m.file("/proc/sys/dev/parport/parport0/modes", "PCSPP\n");
}
// GPIO chip nodes: a regular file stands in, which libgpiod refuses as no chip.
void gpio_chip(FakeMachine& m) {
  m.node("/dev/gpiochip0", 0660);
}
void gpio_chip_root_only(FakeMachine& m) {
  // With mode 0600 joining the group would not help. The expected advice therefore changes the
  // node's group and mode as well, using a gpio group that it creates if need be.
  m.node("/dev/gpiochip1", 0600);
}
void usb_printer(FakeMachine& m) {
  // Reported so that its owner learns why it will not do: the node speaks the printer protocol and
  // drives no pins. It does not count as a port found.
  m.node("/dev/usb/lp0", 0660);
}

// An Uno on cdc_acm, its node in the lp group; a CH340 clone whose node is missing, its name
// (which the device gives) with a terminal's escape; a USB serial device of no kind the
// firmata backend offers.
void arduino(FakeMachine& m) {
  usb_tty(m, "ttyACM0", "1-1", "1-1:1.0", "2341", "0043", "Arduino Uno");
  m.node("/dev/ttyACM0", 0660);
}
void ch340_without_node(FakeMachine& m) {
  // The hex escape ends at the bracket, which is no hex digit, so the name holds one real ESC
  // byte. The listing must print it as the four visible characters \x1b, or a device could send
  // commands to the reader's terminal.
  usb_tty(m, "ttyUSB0", "1-2", "1-2:1.0/ttyUSB0", "1a86", "7523", "USB\x1b[2J Serial");
}
void usb_modem(FakeMachine& m) {
  // Its ids match no board on offer, so it shows up in the closing summary of what was looked for
  // but gets no entry and no firmata choice, although its node could be opened.
  usb_tty(m, "ttyUSB1", "1-4", "1-4:1.0/ttyUSB1", "12d1", "1506");
  m.node("/dev/ttyUSB1", 0660);
}

// The same tree is judged differently for each: with the on-board port, ppdev and /dev/port
// present, member reaches ppdev, root reaches ppdev and raw, and stranger reaches neither.
enum class Who { member, stranger, root };

UserIdentity identity(Who who) {
  // Never the tree's owner, so only the group and the rest decide.
  const uid_t someone = ::geteuid() == 4242 ? 4343 : 4242;
  // member and stranger differ only in the lp group, so a difference between their listings can
  // come from nothing else.
  switch (who) {
    case Who::member:
      return {someone, {FakeMachine::other_gid(), FakeMachine::lp_gid()}, false};
    case Who::stranger:
      return {someone, {FakeMachine::other_gid()}, false};
    case Who::root:
      break;
  }
  // The raw I/O flag is false even for root, yet rows with root expect raw to be reachable: uid 0
  // has to suffice by itself.
  return {0, {0}, false};
}

// Splits the listing so that expected lines can be compared whole, indentation included. A final
// newline adds no empty line: "a\nb\n" gives two.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The leading spaces are part of the comparison, since reasons are indented below the choice they
// belong to. Neighbouring literals join into one string, so the break in the source is no break in
// the line.
const char kNoLp[] =
    "    belegt: der Druckertreiber lp hält den Port – sudo rmmod lp; dauerhaft: echo 'blacklist "
    "lp' | sudo tee /etc/modprobe.d/no-lp.conf";
const char kRootOnly[] =
    "    direkter Portzugriff nur für root (oder mit CAP_SYS_RAWIO) – mit sudo starten";
// Closes the listing when ports were found but none can be used now. kNoneFound takes its place
// when there is none at all, which includes a machine with only a USB printer.
const char kNoneUsable[] =
    "Kein Port ist jetzt nutzbar – die Hinweise oben beheben; ohne Hardware: --port sim (die "
    "simulierte Prüfbank)";
const char kNoneFound[] =
    "Kein Parallelport, kein GPIO-Chip und kein Arduino gefunden – sudo modprobe parport_pc lädt "
    "den Treiber "
    "für eingebaute Ports und PCI-Karten; ohne Hardware: --port sim (die simulierte Prüfbank)";

// One row of the table. The steps run in the order given, which matters where one builds on
// another's folders. status is the expected return value: 0 in the rows where some port is
// reachable, 1 in those where none is.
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
  // Rows often share a tree and change one thing, so a failure points at one rule. In the guest
  // rows member gets status 1, as the node is root's alone and raw needs root; root gets 0,
  // because raw:378 works even while lp blocks ppdev. A card without its driver has no parport
  // number, so its rows forbid any ppdev choice and offer only raw:D010.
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
        "  --port raw:D010 geht nicht:", kRootOnly,
        "  Parallelports (parport, ppdev, PCI-Karten): einer ohne Kerneltreiber",
        "  direkter Portzugriff für raw (/dev/port): vorhanden", kNoneUsable},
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
        "  USB-Drucker (/dev/usb/lp*): /dev/usb/lp0", kNoneFound},
       {"Parallelport parport", "erreichbar"}},
      {"a GPIO chip in a group the user is not in",
       {gpio_chip},
       Who::stranger,
       1,
       {"GPIO-Chip gpiochip0", "  --port gpio:gpiochip0 geht nicht:",
        "    kein Zugriff auf /dev/gpiochip0: Gruppe lp, Sie sind nicht darin – sudo usermod -aG "
        "lp $USER, dann neu anmelden",
        kNoneUsable},
       {"erreichbar", "kein GPIO-Chip gefunden"}},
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
        "  Parallelports (parport, ppdev, PCI-Karten): parport0",
        "  GPIO (/dev/gpiochip*): gpiochip0", "Empfohlen: --port ppdev:/dev/parport0"},
       {"gpio:gpiochip0 erreichbar"}},
      {"an Arduino the user may open, a clone without its node, a modem",
       {arduino, ch340_without_node, usb_modem},
       Who::member,
       0,
       {"USB-Seriell ttyACM0 (2341:0043, Arduino): Arduino Uno",
        "  nicht geöffnet, das setzt ein Uno zurück: ob StandardFirmata läuft, zeigt der Start",
        "  erreichbar mit --port firmata:/dev/ttyACM0",
        "USB-Seriell ttyUSB0 (1a86:7523, CH340, ein Nachbau): USB\\x1b[2J Serial",
        "  --port firmata:/dev/ttyUSB0 geht nicht:",
        "    /dev/ttyUSB0 fehlt – sudo udevadm trigger, oder das Board neu anstecken",
        "  USB-Seriell für firmata (/dev/ttyACM*, /dev/ttyUSB*): ttyACM0, ttyUSB0, ttyUSB1",
        "Empfohlen: --port firmata:/dev/ttyACM0"},
       {"ttyUSB1 (", "firmata:/dev/ttyUSB1"}},
      {"an Arduino in a group the user is not in",
       {arduino},
       Who::stranger,
       1,
       {"  --port firmata:/dev/ttyACM0 geht nicht:",
        "    kein Zugriff auf /dev/ttyACM0: Gruppe lp, Sie sind nicht darin – sudo usermod -aG lp "
        "$USER, dann neu anmelden",
        kNoneUsable},
       {"erreichbar"}},
      // Each kind of port looked for, with what was found of it: here nothing of any.
      {"nothing at all",
       {},
       Who::root,
       1,
       {"Gesucht:", "  Parallelports (parport, ppdev, PCI-Karten): keiner gefunden",
        "  direkter Portzugriff für raw (/dev/port): fehlt",
        "  GPIO (/dev/gpiochip*): kein Chip gefunden",
        "  USB-Seriell für firmata (/dev/ttyACM*, /dev/ttyUSB*): keines gefunden",
        "  USB-Drucker (/dev/usb/lp*): keiner gefunden", kNoneFound},
       {"Parallelport parport", "USB-Drucker /dev"}},
  };
  for (const Machine& machine : machines) {
    SCOPED_TRACE(machine.name);
    // A new tree per row, so no file of an earlier machine can leak into this one.
    FakeMachine m;
    for (Step step : machine.steps)
      step(m);
    std::string text;
    // The identity is passed in instead of taken from the process, so the result does not depend
    // on whether the tests run as root.
    EXPECT_EQ(describe_ports(m.root(), identity(machine.who), text), machine.status) << text;
    const std::vector<std::string> lines = lines_of(text);
    // Presence only: neither the order of the lines nor additional ones are checked, so unwanted
    // output has to be named in missing.
    for (const std::string& line : machine.lines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
          << "missing line: " << line << "\n"
          << text;
    }
    // Searched in the whole text, not line by line, so a fragment is enough: forbidding
    // "erreichbar" rules out every reachable choice at once.
    for (const std::string& part : machine.missing) {
      EXPECT_EQ(text.find(part), std::string::npos) << "unexpected: " << part << "\n" << text;
    }
  }
}

}  // namespace
}  // namespace platform
