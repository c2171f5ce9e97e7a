#include "platform/backends/port_doctor.hpp"

#include "platform/backends/gpio/gpio_lines.hpp"
#include "platform/backends/gpio/gpio_map.hpp"
#include "platform/backends/port_choice.hpp"
#include "platform/os/number.hpp"
#include "platform/os/os_error.hpp"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kPciClassParallel = 0x0701;  // class 07 (communication), subclass 01
constexpr unsigned long long kIoResourceIo = 0x100;
constexpr int kPciBars = 6;             // resource lines after these are the ROM and bridge windows
constexpr uint16_t kRegisterBlock = 8;  // SPP/EPP registers from the base; the ECP block alike
constexpr int kCapSysRawio = 17;
constexpr uint16_t kIsaBases[] = {0x378, 0x278, 0x3BC};

std::optional<std::string> read_text(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string_view trim(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A whole word as a number; hexadecimal may carry 0x.
std::optional<unsigned long long> number(std::string_view text, int base) {
  return parse_number(trim(text), base);
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string_view::npos) {
    size_t end = text.find_first_of(" \t\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

// A node that is only a link (sysfs class entries) still counts as present.
bool present(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Names in a directory, sorted; nothing when it is missing.
std::vector<std::string> entries(const std::string& dir, bool directories_only) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_ec;
    if (directories_only && !it->is_directory(kind_ec)) continue;
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The N of "<prefix>N".
std::optional<int> numbered(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  auto n = number(name.substr(prefix.size()), 10);
  if (!n || *n > 255) return std::nullopt;
  return static_cast<int>(*n);
}

std::string hex(unsigned value, const char* format = "%X") {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

struct IoRange {
  uint16_t start = 0;
  uint16_t end = 0;
  std::string name;
};

struct PciFound {
  PciCard card;
  std::vector<IoRange> ranges;
};

std::vector<HostPort> kernel_ports(const std::string& root) {
  std::vector<HostPort> ports;
  const std::string dir = root + "/proc/sys/dev/parport/";
  for (const std::string& name : entries(dir, true)) {
    auto index = numbered(name, "parport");  // skips "default"
    if (!index) continue;
    HostPort port;
    port.name = name;
    port.index = *index;
    const std::string here = dir + name + "/";
    // "888\t1912": SPP base, then the ECP base or 0, in decimal.
    if (auto text = read_text(here + "base-addr")) {
      auto parts = words(*text);
      auto as_base = [&](size_t i) -> uint16_t {
        auto value = i < parts.size() ? number(parts[i], 10) : std::nullopt;
        return value && *value <= 0xFFFF ? static_cast<uint16_t>(*value) : 0;
      };
      port.base = as_base(0);
      port.ecp_base = as_base(1);
    }
    if (auto text = read_text(here + "modes")) port.modes = std::string(trim(*text));
    port.clients = entries(here + "devices", true);
    ports.push_back(std::move(port));
  }
  return ports;
}

std::vector<PciFound> pci_parallel_cards(const std::string& root) {
  std::vector<PciFound> cards;
  const std::string dir = root + "/sys/bus/pci/devices/";
  for (const std::string& slot : entries(dir, false)) {
    const std::string here = dir + slot + "/";
    auto class_text = read_text(here + "class");
    auto class_code = class_text ? number(*class_text, 16) : std::nullopt;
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
    std::error_code ec;
    fs::path driver = fs::read_symlink(here + "driver", ec);
    if (!ec) found.card.driver = driver.filename().string();
    // One line per BAR: "start end flags" in hexadecimal.
    std::istringstream lines(read_text(here + "resource").value_or(""));
    std::string line;
    for (int bar = 0; bar < kPciBars && std::getline(lines, line); ++bar) {
      auto parts = words(line);
      if (parts.size() < 3) continue;
      auto start = number(parts[0], 16), end = number(parts[1], 16), flags = number(parts[2], 16);
      if (!start || !end || !flags || !(*flags & kIoResourceIo)) continue;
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

bool in_block(uint16_t address, uint16_t base) {
  return base != 0 && address >= base && address - base < kRegisterBlock;
}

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

std::optional<std::string> lockdown_mode(const std::string& root) {
  auto text = read_text(root + "/sys/kernel/security/lockdown");
  if (!text) return std::nullopt;
  size_t open = text->find('['), close = text->find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  std::string mode = text->substr(open + 1, close - open - 1);
  if (mode == "none") return std::nullopt;
  return mode;
}

struct Node {
  bool exists = false;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
};

Node node(const std::string& root, const std::string& path) {
  Node n;
  struct stat st {};
  if (::stat((root + path).c_str(), &st) != 0) return n;
  n.exists = true;
  n.owner = st.st_uid;
  n.group = st.st_gid;
  n.mode = st.st_mode & 07777;
  return n;
}

bool in_group(const UserIdentity& user, gid_t group) {
  return std::find(user.groups.begin(), user.groups.end(), group) != user.groups.end();
}

// The kernel's check: the owner bits for the owner, else the group bits for a member, else the
// rest; root passes all.
bool can_read_write(const Node& n, const UserIdentity& user) {
  if (user.uid == 0) return true;
  if (user.uid == n.owner) return (n.mode & 0600) == 0600;
  if (in_group(user, n.group)) return (n.mode & 0060) == 0060;
  return (n.mode & 0006) == 0006;
}

std::string group_name(const std::string& root, gid_t gid) {
  std::istringstream lines(read_text(root + "/etc/group").value_or(""));
  std::string line;
  while (std::getline(lines, line)) {
    size_t first = line.find(':');
    size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    size_t third = second == std::string::npos ? second : line.find(':', second + 1);
    if (third == std::string::npos) continue;
    auto id = number(std::string_view(line).substr(second + 1, third - second - 1), 10);
    if (id && *id == gid) return line.substr(0, first);
  }
  // The machine itself may keep its groups elsewhere (NSS); a fake tree never asks it.
  if (root.empty()) {
    std::vector<char> buffer(4096);
    struct group entry {};
    struct group* result = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &result) == 0 && result) {
      return result->gr_name;
    }
  }
  return std::to_string(gid);
}

// ppdev registers a class device per port even where no udev makes the node.
bool ppdev_loaded(const std::string& root) {
  if (present(root + "/sys/module/ppdev") || !entries(root + "/sys/class/ppdev", false).empty()) {
    return true;
  }
  for (const std::string& name : entries(root + "/dev", false)) {
    if (numbered(name, "parport")) return true;
  }
  return false;
}

// A route's lines in the --ports listing: reachable, or what stands in its way; the first
// usable route's PORT goes to `recommended` if that is still empty.
void append_route(const PortRoute& route, std::string& text, std::string& recommended) {
  if (route.usable()) {
    text += "  erreichbar mit --port " + route.port + "\n";
    if (recommended.empty()) recommended = route.port;
    return;
  }
  text += "  --port " + route.port + " geht nicht:\n";
  for (const std::string& obstacle : route.obstacles)
    text += "    " + obstacle + "\n";
}

std::string describe_header(const HostPort& port) {
  std::string line = "Parallelport ";
  line += port.name.empty() ? "ohne Kerneltreiber" : port.name;
  line += ": ";
  if (port.base == 0) {
    line += "ohne I/O-Adresse (USB-Adapter)";
  } else {
    line += "Basis 0x" + hex(port.base);
    if (port.ecp_base != 0) line += " (ECP 0x" + hex(port.ecp_base) + ")";
  }
  if (!port.modes.empty()) line += ", Modi " + port.modes;
  return line;
}

}  // namespace

std::optional<UserIdentity> process_user(const std::string& root) {
  std::optional<unsigned long long> uid, gid;
  std::vector<gid_t> groups;
  bool raw_io = false;
  std::istringstream lines(read_text(root + "/proc/self/status").value_or(""));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view name = std::string_view(line).substr(0, colon);
    const std::vector<std::string_view> fields = words(std::string_view(line).substr(colon + 1));
    // Uid: and Gid: list the real, effective, saved and filesystem ids.
    if ((name == "Uid" || name == "Gid") && fields.size() >= 2) {
      (name == "Uid" ? uid : gid) = number(fields[1], 10);
    } else if (name == "Groups") {
      for (std::string_view field : fields) {
        if (auto group = number(field, 10)) groups.push_back(static_cast<gid_t>(*group));
      }
    } else if (name == "CapEff" && fields.size() == 1) {
      auto caps = number(fields[0], 16);
      raw_io = caps && ((*caps >> kCapSysRawio) & 1);
    }
  }
  if (!uid || !gid) return std::nullopt;
  UserIdentity user;
  user.uid = static_cast<uid_t>(*uid);
  user.groups.push_back(static_cast<gid_t>(*gid));
  user.groups.insert(user.groups.end(), groups.begin(), groups.end());
  user.raw_io = raw_io;
  return user;
}

UserIdentity current_user() {
  if (auto user = process_user("")) return *user;
  // Without procfs the kernel still names the ids; no capability is assumed.
  UserIdentity user;
  user.uid = ::geteuid();
  user.groups.push_back(::getegid());
  int count = ::getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> groups(static_cast<size_t>(count));
    count = ::getgroups(count, groups.data());
    if (count > 0) user.groups.insert(user.groups.end(), groups.begin(), groups.begin() + count);
  }
  return user;
}

std::vector<HostPort> find_parallel_ports(const std::string& root) {
  std::vector<HostPort> ports = kernel_ports(root);
  for (HostPort& port : ports) {
    port.lp_holds =
        std::find(port.clients.begin(), port.clients.end(), "lp") != port.clients.end() ||
        present(root + "/sys/class/printer/lp" + std::to_string(port.index));
  }
  for (PciFound& found : pci_parallel_cards(root)) {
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
    if (!found.card.io_bases.empty()) port.base = found.card.io_bases.front();
    port.pci = std::move(found.card);
    ports.push_back(std::move(port));
  }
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
  std::stable_sort(ports.begin(), ports.end(), [](const HostPort& a, const HostPort& b) {
    if ((a.index < 0) != (b.index < 0)) return a.index >= 0;
    return a.index >= 0 ? a.index < b.index : a.base < b.base;
  });
  return ports;
}

std::vector<std::string> find_usb_printers(const std::string& root) {
  std::vector<std::string> nodes;
  for (const std::string& name : entries(root + "/dev/usb", false)) {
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
    if (std::none_of(bases.begin(), bases.end(),
                     [&](uint16_t base) { return in_block(range.start, base); })) {
      bases.push_back(range.start);
    }
  }
  std::sort(bases.begin(), bases.end());
  bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
  return bases;
}

bool is_parallel_port_base(uint16_t base, const std::string& root) {
  if (std::find(std::begin(kIsaBases), std::end(kIsaBases), base) != std::end(kIsaBases)) {
    return true;
  }
  auto bases = reported_parallel_bases(root);
  return std::binary_search(bases.begin(), bases.end(), base);
}

bool lockdown_active(const std::string& root) {
  return lockdown_mode(root).has_value();
}

std::optional<PortRoute> ppdev_route(const HostPort& port, const std::string& root,
                                     const UserIdentity& user) {
  if (port.index < 0) return std::nullopt;
  const std::string path = "/dev/parport" + std::to_string(port.index);
  PortRoute route{"ppdev:" + path, {}};
  Node n = node(root, path);
  if (!n.exists) {
    route.obstacles.push_back(ppdev_loaded(root)
                                  ? path + " fehlt, obwohl ppdev geladen ist – sudo udevadm trigger"
                                  : "ppdev ist nicht geladen – sudo modprobe ppdev");
  } else if (!can_read_write(n, user)) {
    const std::string group = group_name(root, n.group);
    // Joining the group helps only where the group may read and write, and root's group is
    // no group to join; without udev (a bare guest) the node is root's alone.
    if ((n.mode & 0060) == 0060 && n.group != 0) {
      route.obstacles.push_back("kein Zugriff auf " + path + ": Gruppe " + group +
                                ", Sie sind nicht darin – sudo usermod -aG " + group +
                                " $USER, dann neu anmelden");
    } else {
      route.obstacles.push_back("kein Zugriff auf " + path + ": Gruppe " + group + ", Modus " +
                                hex(n.mode, "%04o") + " – sudo chgrp lp " + path +
                                " && sudo chmod 0660 " + path +
                                ", dazu sudo usermod -aG lp $USER und neu anmelden");
    }
  }
  if (port.lp_holds) {
    route.obstacles.push_back(
        "belegt: der Druckertreiber lp hält den Port – sudo rmmod lp; dauerhaft: echo 'blacklist "
        "lp' | sudo tee /etc/modprobe.d/no-lp.conf");
  }
  for (const std::string& client : port.clients) {
    if (client == "lp") continue;
    if (client.starts_with("ppdev")) {
      route.obstacles.push_back("belegt: ein anderes Programm hat den Port über ppdev (" + client +
                                ") – dieses Programm beenden");
    } else {
      route.obstacles.push_back("belegt: der Treiber " + client + " hält den Port – sudo rmmod " +
                                client);
    }
  }
  return route;
}

std::optional<PortRoute> raw_route(const HostPort& port, const std::string& root,
                                   const UserIdentity& user) {
  if (port.base == 0) return std::nullopt;
  PortRoute route{"raw:" + hex(port.base), {}};
  Node n = node(root, "/dev/port");
  if (!n.exists) {
    route.obstacles.push_back("/dev/port fehlt (Kernel ohne CONFIG_DEVPORT) – ppdev nutzen");
  } else if (user.uid != 0 && !(user.raw_io && can_read_write(n, user))) {
    route.obstacles.push_back(
        "direkter Portzugriff nur für root (oder mit CAP_SYS_RAWIO) – mit sudo starten");
  }
  if (auto mode = lockdown_mode(root)) {
    route.obstacles.push_back("der Kernel-Lockdown (" + *mode +
                              ") sperrt /dev/port auch für root – ppdev nutzen");
  }
  return route;
}

std::vector<PortRoute> port_routes(const HostPort& port, const std::string& root,
                                   const UserIdentity& user) {
  std::vector<PortRoute> routes;
  for (const PortBackendEntry& backend : port_backends()) {
    if (backend.doctor == nullptr) continue;
    if (auto route = backend.doctor(port, root, user)) routes.push_back(std::move(*route));
  }
  return routes;
}

int describe_ports(const std::string& root, const UserIdentity& user, std::string& text) {
  text.clear();
  std::string recommended;
  const std::vector<HostPort> ports = find_parallel_ports(root);
  for (const HostPort& port : ports) {
    text += describe_header(port) + "\n";
    if (port.pci) {
      text += "  PCI-Karte " + port.pci->slot + " (" + hex(port.pci->vendor, "%04x") + ":" +
              hex(port.pci->device, "%04x") + "), " +
              (port.pci->driver.empty() ? "kein Treiber gebunden" : "Treiber " + port.pci->driver) +
              "\n";
    }
    if (port.name.empty()) {
      text += "  der Kernel führt den Port nicht – sudo modprobe parport_pc, dann --ports erneut\n";
    }
    for (const PortRoute& route : port_routes(port, root, user))
      append_route(route, text, recommended);
  }
  int devices = 0;
  for (const PortBackendEntry& backend : port_backends())
    if (backend.devices != nullptr) devices += backend.devices(root, user, text, recommended);
  for (const std::string& printer : find_usb_printers(root)) {
    text += "USB-Drucker " + printer + ": steuert keine Pins, spricht nur das Druckerprotokoll\n";
    text +=
        "  dafür einen echten Parallelport (PCI-/PCIe-Karte) nehmen oder einen USB-Adapter, der "
        "sich als /dev/parportN anmeldet\n";
  }
  if (!recommended.empty()) {
    text += "Empfohlen: --port " + recommended + "\n";
    return 0;
  }
  if (ports.empty() && devices == 0) {
    text +=
        "Kein Parallelport gefunden – sudo modprobe parport_pc lädt den Treiber für eingebaute "
        "Ports und PCI-Karten; ohne Hardware: --port sim (die simulierte Prüfbank)\n";
  } else {
    text +=
        "Kein Port ist jetzt nutzbar – die Hinweise oben beheben; ohne Hardware: --port sim (die "
        "simulierte Prüfbank)\n";
  }
  return 1;
}

// GPIO chips: a chip is reached by its label where that is one word, else by its name.

namespace {

// The chip's label as a PORT: one word without a colon, which would start the map.
std::string gpio_port_name(const gpio::ChipInfo& info) {
  const std::string& label = info.label;
  const bool one_word =
      !label.empty() && label != "unknown" && label.find_first_of(": \t") == std::string::npos;
  return "gpio:" + (one_word ? label : info.name);
}

// A Raspberry Pi's header chip takes the built-in header map; any other the default.
bool raspberry_pi_header(const gpio::ChipInfo& info) {
  return info.label.starts_with("pinctrl-bcm") || info.label.starts_with("pinctrl-rp1");
}

// What stands in the way of the chip's lines for the map --ports offers.
std::vector<std::string> gpio_line_obstacles(const gpio::ChipInfo& info, bool pi) {
  std::vector<std::string> names;
  for (const gpio::LineInfo& line : info.lines)
    names.push_back(line.name);
  std::array<unsigned, gpio::kMapPins> offsets{};
  std::string error;
  if (!gpio::resolve_map(pi ? gpio::pi_map() : gpio::default_map(), names, info.name, !pi, offsets,
                         error))
    return {error};
  // One line per holder, with the lines it holds: a running program holds all 17.
  struct Held {
    std::string holder;
    std::string lines, pins;
    int count = 0;
  };
  std::vector<Held> held;
  for (int pin = 1; pin <= gpio::kMapPins; ++pin) {
    const gpio::LineInfo& line = info.lines[offsets[pin - 1]];
    if (!line.used) continue;
    const std::string holder =
        line.consumer.empty() ? "ein Treiber ohne Namen" : "'" + line.consumer + "'";
    auto it =
        std::find_if(held.begin(), held.end(), [&](const Held& h) { return h.holder == holder; });
    if (it == held.end()) it = held.insert(held.end(), Held{holder, "", "", 0});
    const char* comma = it->count++ == 0 ? "" : ", ";
    it->lines.append(comma).append(std::to_string(offsets[pin - 1]));
    it->pins.append(comma).append(std::to_string(pin));
  }
  std::vector<std::string> obstacles;
  for (const Held& h : held) {
    std::string line = "belegt: ";
    line.append(h.count == 1 ? "Leitung " : "Leitungen ").append(h.lines);
    line.append(h.count == 1 ? " (Pin " : " (Pins ").append(h.pins).append(") hält ");
    obstacles.push_back(line + h.holder + " – dieses Programm beenden");
  }
  return obstacles;
}

// The block of one chip node: its header line and its route.
std::string describe_gpio_chip(const std::string& root, const std::string& path,
                               const UserIdentity& user, PortRoute& route) {
  std::string name = path.substr(path.rfind('/') + 1);
  route.port = "gpio:" + name;
  if (!can_read_write(node(root, path), user)) {
    route.obstacles.push_back("kein Zugriff auf " + path + ": " +
                              gpio_access_fix(root, path, user));
    return "GPIO-Chip " + name + "\n";
  }
  int err = 0;
  auto chip = gpio::Chip::open(root + path, err);
  if (!chip) {
    route.obstacles.push_back(err == ENOTTY
                                  ? path + " ist kein GPIO-Chip"
                                  : path + " lässt sich nicht öffnen: " + os_error_text(err));
    return "GPIO-Chip " + name + "\n";
  }
  const gpio::ChipInfo info = chip->info(true);
  const auto free = std::count_if(info.lines.begin(), info.lines.end(),
                                  [](const gpio::LineInfo& line) { return !line.used; });
  const bool pi = raspberry_pi_header(info);
  route.port = gpio_port_name(info) + (pi ? ":pi" : "");
  route.obstacles = gpio_line_obstacles(info, pi);
  return "GPIO-Chip " + info.name + " (" + info.label + "): " + std::to_string(info.lines.size()) +
         " Leitungen, davon " + std::to_string(free) + " frei\n";
}

}  // namespace

std::vector<std::string> gpio_chip_nodes(const std::string& root) {
  std::vector<std::pair<int, std::string>> found;
  for (const std::string& name : entries(root + "/dev", false)) {
    if (auto index = numbered(name, "gpiochip")) found.emplace_back(*index, "/dev/" + name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& [index, path] : found)
    paths.push_back(std::move(path));
  return paths;
}

std::string gpio_access_fix(const std::string& root, const std::string& path,
                            const UserIdentity& user) {
  const Node n = node(root, path);
  const std::string group = group_name(root, n.group);
  // A group that may read and write is the one to join; root's group, or one without those
  // rights (a bare system's root-only node), is none.
  if ((n.mode & 0060) == 0060 && n.group != 0) {
    if (in_group(user, n.group)) return "Gruppe " + group + " – neu anmelden, damit sie gilt";
    return "Gruppe " + group + ", Sie sind nicht darin – sudo usermod -aG " + group +
           " $USER, dann neu anmelden";
  }
  return "Gruppe " + group + ", Modus " + hex(n.mode, "%04o") +
         " – sudo groupadd -f gpio && sudo chgrp gpio " + path + " && sudo chmod 0660 " + path +
         ", dazu sudo usermod -aG gpio $USER und neu anmelden";
}

int describe_gpio_chips(const std::string& root, const UserIdentity& user, std::string& text,
                        std::string& recommended) {
  const std::vector<std::string> paths = gpio_chip_nodes(root);
  for (const std::string& path : paths) {
    PortRoute route;
    text += describe_gpio_chip(root, path, user, route);
    append_route(route, text, recommended);
  }
  return static_cast<int>(paths.size());
}

}  // namespace platform
