// A chip is reached by its label where that is one word, else by its name.
#include "platform/backends/gpio/gpio_chips_route.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/backends/gpio/gpio_access_fix.hpp"
#include "platform/backends/gpio/gpio_lines.hpp"
#include "platform/backends/gpio/gpio_map.hpp"
#include "platform/backends/port_route.hpp"
#include "platform/host/gpio_chip_nodes.hpp"
#include "platform/host/host_files.hpp"
#include "platform/os/os_error.hpp"
#include "platform/os/quoted.hpp"

namespace platform {

namespace {

// The chip's label as a PORT: one word without a colon, which would start the map.
std::string gpio_port_name(const gpio::ChipInfo& info) {
  const std::string& label = info.label;
  const bool one_word =
      !label.empty() && label != "unknown" && label.find_first_of(": \t") == std::string::npos;
  return "gpio:" + (one_word ? label : info.name);
}

// The map --ports offers for a chip, and what the PORT says of it after the chip.
struct OfferedMap {
  gpio::PinMap map;
  gpio::MapChoice choice;
  const char* port_suffix;
};

// A Raspberry Pi's header chip takes the built-in header map; any other the default.
OfferedMap offered_map(const gpio::ChipInfo& info) {
  if (info.label.starts_with("pinctrl-bcm") || info.label.starts_with("pinctrl-rp1"))
    return {gpio::pi_map(), gpio::MapChoice::named, ":pi"};
  return {gpio::default_map(), gpio::MapChoice::default_map, ""};
}

// What stands in the way of the chip's lines for the map --ports offers.
std::vector<std::string> gpio_line_obstacles(const gpio::ChipInfo& info, const OfferedMap& offer) {
  std::vector<std::string> names;
  for (const gpio::LineInfo& line : info.lines)
    names.push_back(line.name);
  std::array<unsigned, gpio::kMapPins> offsets{};
  std::string error;
  if (!gpio::resolve_map(offer.map, names, info.name, offer.choice, offsets, error)) return {error};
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
        line.consumer.empty() ? "ein Treiber ohne Namen" : in_quotes(line.consumer);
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
                               const host::UserIdentity& user, PortRoute& route) {
  std::string name = path.substr(path.rfind('/') + 1);
  route.port = "gpio:" + name;
  if (!host::can_read_write(host::node(root + path), user)) {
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
  const gpio::ChipInfo info = chip->info(gpio::LineDetail::names_and_holders);
  const auto free = std::count_if(info.lines.begin(), info.lines.end(),
                                  [](const gpio::LineInfo& line) { return !line.used; });
  const OfferedMap offer = offered_map(info);
  route.port = gpio_port_name(info) + offer.port_suffix;
  route.obstacles = gpio_line_obstacles(info, offer);
  return "GPIO-Chip " + info.name + " (" + info.label + "): " + std::to_string(info.lines.size()) +
         " Leitungen, davon " + std::to_string(free) + " frei\n";
}

}  // namespace

int describe_gpio_chips(const std::string& root, const host::UserIdentity& user, std::string& text,
                        std::string& recommended) {
  const std::vector<std::string> paths = host::gpio_chip_nodes(root);
  for (const std::string& path : paths) {
    PortRoute route;
    text += describe_gpio_chip(root, path, user, route);
    append_route(route, text, recommended);
  }
  return static_cast<int>(paths.size());
}

}  // namespace platform
