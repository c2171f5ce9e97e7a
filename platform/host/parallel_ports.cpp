/*
 * Builds one list of the host's parallel ports from three sources: the kernel's parport entries,
 * PCI cards of the parallel class, and the parport ranges in /proc/ioports. find_parallel_ports
 * takes them in that order, and a later source either matches a port already listed or adds a new
 * one, so the order decides which record survives. reported_parallel_bases draws on the same three
 * helpers but flattens them into a sorted address list, which is_parallel_port_base searches.
 * Nothing is cached between calls, and text that cannot be read or parsed adds no address.
 */
#include "platform/host/parallel_ports.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/host/host_files.hpp"

namespace platform::host {

namespace {

constexpr uint32_t kPciClassParallel = 0x0701;  // class 07 (communication), subclass 01
// The kernel's IORESOURCE_IO flag; a memory BAR lacks it and is skipped.
constexpr unsigned long long kIoResourceIo = 0x100;
constexpr int kPciBars = 6;             // resource lines after these are the ROM and bridge windows
constexpr uint16_t kRegisterBlock = 8;  // SPP/EPP registers from the base; the ECP block alike
constexpr uint16_t kIsaBases[] = {0x378, 0x278, 0x3BC};

// Both ends are inclusive. The name is the PCI slot for a BAR and the claiming driver's text for a
// line of /proc/ioports.
struct IoRange {
  uint16_t start = 0;
  uint16_t end = 0;
  std::string name;
};

// The ranges parallel card.io_bases entry for entry; they add the end addresses needed to tell
// whether a kernel port lies inside a BAR.
struct PciFound {
  PciCard card;
  std::vector<IoRange> ranges;
};

std::vector<HostPort> kernel_ports(const std::string& root) {
  std::vector<HostPort> ports;
  const std::string dir = root + "/proc/sys/dev/parport/";
  for (const std::string& name : entries(dir, Entries::directories)) {
    auto index = numbered(name, "parport");  // skips "default"
    if (!index) continue;
    HostPort port;
    port.name = name;
    port.index = *index;
    const std::string here = dir + name + "/";
    // "888\t1912": SPP base, then the ECP base or 0, in decimal.
    if (auto text = read_text(here + "base-addr")) {
      auto parts = words(*text);
      // Turns "888\t1912" into 0x378 and 0x778. A missing field, or a value that does not fit 16
      // bits, becomes 0, which means no address.
      auto as_base = [&](size_t i) -> uint16_t {
        auto value = i < parts.size() ? number(parts[i], 10) : std::nullopt;
        return value && *value <= 0xFFFF ? static_cast<uint16_t>(*value) : 0;
      };
      port.base = as_base(0);
      port.ecp_base = as_base(1);
    }
    if (auto text = read_text(here + "modes")) port.modes = std::string(trim(*text));
    port.clients = entries(here + "devices", Entries::directories);
    ports.push_back(std::move(port));
  }
  return ports;
}

// A card without a usable I/O BAR is still returned, with empty io_bases, so callers must check
// before taking the first one.
std::vector<PciFound> pci_parallel_cards(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<PciFound> cards;
  const std::string dir = root + "/sys/bus/pci/devices/";
  for (const std::string& slot : entries(dir)) {
    const std::string here = dir + slot + "/";
    auto class_text = read_text(here + "class");
    auto class_code = class_text ? number(*class_text, 16) : std::nullopt;
    // The class file holds 24 bits, the lowest byte being the programming interface: 0x070103 >> 8
    // gives 0x0701, so SPP, EPP and ECP variants all match.
    if (!class_code || (*class_code >> 8) != kPciClassParallel) continue;
    PciFound found;
    found.card.slot = slot;
    auto id = [&](const char* file) -> uint16_t {
      auto text = read_text(here + file);
      auto value = text ? number(*text, 16) : std::nullopt;
      return value ? static_cast<uint16_t>(*value) : 0;
    };
    found.card.vendor = id("vendor");
    found.card.device = id("device");
    // An unbound card has no driver link; the error_code overload keeps that from throwing and
    // leaves the name empty.
    std::error_code ec;
    fs::path driver = fs::read_symlink(here + "driver", ec);
    if (!ec) found.card.driver = driver.filename().string();
    // One line per BAR: "start end flags" in hexadecimal.
    std::istringstream lines(read_text(here + "resource").value_or(""));
    std::string line;
    // The counter advances even for lines skipped below, so the limit applies to line positions
    // and not to the number of BARs accepted.
    for (int bar = 0; bar < kPciBars && std::getline(lines, line); ++bar) {
      auto parts = words(line);
      if (parts.size() < 3) continue;
      auto start = number(parts[0], 16), end = number(parts[1], 16), flags = number(parts[2], 16);
      if (!start || !end || !flags || !(*flags & kIoResourceIo)) continue;
      // A start of 0 is a BAR with no address assigned, and x86 port numbers end at 0xFFFF.
      if (*start == 0 || *start > 0xFFFF || *end < *start) continue;
      uint16_t last = static_cast<uint16_t>(std::min<unsigned long long>(*end, 0xFFFF));
      found.ranges.push_back({static_cast<uint16_t>(*start), last, slot});
      found.card.io_bases.push_back(static_cast<uint16_t>(*start));
    }
    cards.push_back(std::move(found));
  }
  return cards;
}

// /proc/ioports ranges claimed by a parport driver ("  0378-037a : parport0", "parport_pc").
// Without CAP_SYS_ADMIN the kernel shows every range as 0000-0000; those say nothing.
std::vector<IoRange> ioport_ranges(const std::string& root) {
  std::vector<IoRange> ranges;
  std::istringstream lines(read_text(root + "/proc/ioports").value_or(""));
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view text = trim(line);
    size_t colon = text.find(" : ");
    size_t dash = text.find('-');
    // The first dash must stand before the colon, so that it separates the two addresses and is
    // not part of the name. In "0378-037a : parport0" the dash is at 4 and the colon at 9, which
    // leaves four digits for the end.
    if (colon == std::string_view::npos || dash == std::string_view::npos || dash > colon) continue;
    std::string_view name = trim(text.substr(colon + 3));
    if (!name.starts_with("parport")) continue;
    auto start = number(text.substr(0, dash), 16);
    auto end = number(text.substr(dash + 1, colon - dash - 1), 16);
    if (!start || !end || *start == 0 || *start > 0xFFFF || *end < *start) continue;
    ranges.push_back({static_cast<uint16_t>(*start),
                      static_cast<uint16_t>(std::min<unsigned long long>(*end, 0xFFFF)),
                      std::string(name)});
  }
  // By address, so a port's base comes before its EPP and ECP ranges.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const IoRange& a, const IoRange& b) { return a.start < b.start; });
  return ranges;
}

// With base 0x378, address 0x37B is inside and 0x380 is not. The lower bound needs its own test:
// the subtraction is done in int, so a smaller address would give a negative difference that
// passes as below 8.
bool in_block(uint16_t address, uint16_t base) {
  return base != 0 && address >= base && address - base < kRegisterBlock;
}

// A matching name is enough by itself, which covers ranges outside both register blocks. PCI BARs
// are compared by exact start, since their ranges are no longer at hand here.
bool belongs_to(const HostPort& port, const IoRange& range) {
  if (!port.name.empty() && port.name == range.name) return true;
  if (in_block(range.start, port.base) || in_block(range.start, port.ecp_base)) return true;
  if (port.pci) {
    for (uint16_t bar : port.pci->io_bases) {
      if (range.start == bar) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<HostPort> find_parallel_ports(const std::string& root) {
  std::vector<HostPort> ports = kernel_ports(root);
  for (HostPort& port : ports) {
    // Done before the other sources add entries: those may have index -1, for which there is no lp
    // number to look up.
    port.lp_holds =
        std::find(port.clients.begin(), port.clients.end(), "lp") != port.clients.end() ||
        present(root + "/sys/class/printer/lp" + std::to_string(port.index));
  }
  for (PciFound& found : pci_parallel_cards(root)) {
    // A port belongs to the card if its base falls within one of the card's BARs. Base 0 never
    // matches, because ranges starting at 0 were dropped.
    auto owner = std::find_if(ports.begin(), ports.end(), [&](const HostPort& port) {
      return std::any_of(found.ranges.begin(), found.ranges.end(), [&](const IoRange& r) {
        return port.base >= r.start && port.base <= r.end;
      });
    });
    if (owner != ports.end()) {
      owner->pci = std::move(found.card);
      continue;
    }
    // parport_pc or parport_serial not loaded: the card is there, the kernel has no port.
    HostPort port;
    // Must come before the card is moved into the port on the next line. The first I/O BAR is
    // taken as the SPP base; without one the port stays listed with base 0.
    if (!found.card.io_bases.empty()) port.base = found.card.io_bases.front();
    port.pci = std::move(found.card);
    ports.push_back(std::move(port));
  }
  // The list grows during this loop, so each range is also checked against ports added by earlier
  // ones. Ranges arrive sorted: 0x378 adds a port, then 0x37B falls into its block and is skipped.
  for (const IoRange& range : ioport_ranges(root)) {
    if (std::any_of(ports.begin(), ports.end(),
                    [&](const HostPort& port) { return belongs_to(port, range); })) {
      continue;
    }
    HostPort port;
    port.base = range.start;
    if (auto index = numbered(range.name, "parport")) {
      port.name = range.name;
      port.index = *index;
    }
    ports.push_back(std::move(port));
  }
  // Numbered ports go first by index, the rest follow by base: indexes 1, -1, 0 come out as 0, 1,
  // -1.
  std::stable_sort(ports.begin(), ports.end(), [](const HostPort& a, const HostPort& b) {
    if ((a.index < 0) != (b.index < 0)) return a.index >= 0;
    return a.index >= 0 ? a.index < b.index : a.base < b.base;
  });
  return ports;
}

// The returned paths leave out `root`, even when the directory was read below one.
std::vector<std::string> find_usb_printers(const std::string& root) {
  std::vector<std::string> nodes;
  for (const std::string& name : entries(root + "/dev/usb")) {
    if (numbered(name, "lp")) nodes.push_back("/dev/usb/" + name);
  }
  return nodes;
}

std::vector<uint16_t> reported_parallel_bases(const std::string& root) {
  std::vector<uint16_t> bases;
  for (const HostPort& port : kernel_ports(root)) {
    for (uint16_t base : {port.base, port.ecp_base}) {
      if (base != 0) bases.push_back(base);
    }
  }
  for (const PciFound& found : pci_parallel_cards(root)) {
    bases.insert(bases.end(), found.card.io_bases.begin(), found.card.io_bases.end());
  }
  // A driver claims its EPP registers (base + 3) as a range of their own; that is no base.
  for (const IoRange& range : ioport_ranges(root)) {
    // Compared against the bases collected so far, including those this loop adds, so the address
    // order of the ranges matters. A range at 0x778 is outside the block of 0x378 and counts as a
    // base of its own.
    if (std::none_of(bases.begin(), bases.end(),
                     [&](uint16_t base) { return in_block(range.start, base); })) {
      bases.push_back(range.start);
    }
  }
  // Sorting is needed twice: unique removes only adjacent duplicates, and is_parallel_port_base
  // does a binary search on the result.
  std::sort(bases.begin(), bases.end());
  bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
  return bases;
}

// The ISA bases are accepted before any file is read, so they pass even on a host that reports no
// port.
bool is_parallel_port_base(uint16_t base, const std::string& root) {
  if (std::find(std::begin(kIsaBases), std::end(kIsaBases), base) != std::end(kIsaBases)) {
    return true;
  }
  auto bases = reported_parallel_bases(root);
  return std::binary_search(bases.begin(), bases.end(), base);
}

std::optional<std::string> lockdown_mode(const std::string& root) {
  auto text = read_text(root + "/sys/kernel/security/lockdown");
  if (!text) return std::nullopt;
  // The file lists the modes with the current one in brackets: "none [integrity] confidentiality"
  // has them at 5 and 15, which yields the nine characters of "integrity".
  size_t open = text->find('['), close = text->find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  std::string mode = text->substr(open + 1, close - open - 1);
  if (mode == "none") return std::nullopt;
  return mode;
}

bool lockdown_active(const std::string& root) {
  return lockdown_mode(root).has_value();
}

// Any one of three signs is enough: the module's folder, a class device, or a /dev/parportN node.
bool ppdev_loaded(const std::string& root) {
  if (present(root + "/sys/module/ppdev") || !entries(root + "/sys/class/ppdev").empty()) {
    return true;
  }
  for (const std::string& name : entries(root + "/dev")) {
    if (numbered(name, "parport")) return true;
  }
  return false;
}

}  // namespace platform::host
