/*
 * Ties each port of a module to a connector pin and refuses the design at the first broken rule.
 * Each port is first judged alone, by its name, width and direction; only when all have passed are
 * they compared with each other for pins used twice. The pinned ports point into the module
 * instead of copying it, so the module must outlive them.
 */
#include "simbench/netlist/connector_rules.hpp"

#include <cctype>

#include "platform/console/visible_text.hpp"
#include "platform/os/quoted.hpp"
#include "platform/port/connector.hpp"

namespace platform {
namespace {

// A pin the name ties the port to: "p" and two digits; 0 for a name that names none.
int pin_of_port(std::string_view name) {
  // The cast matters because isdigit is undefined for a negative char, as a byte of an umlaut may
  // be.
  if (name.size() < 3 || name[0] != 'p' || !std::isdigit(static_cast<unsigned char>(name[1])) ||
      !std::isdigit(static_cast<unsigned char>(name[2])))
    return 0;
  // p02_d0 gives 0 * 10 + 2 = 2. p00 gives 0 and is refused like a name without a pin, as is a
  // number above the last pin.
  const int pin = (name[1] - '0') * 10 + (name[2] - '0');
  return pin <= connector::kLastPin ? pin : 0;
}

std::optional<PinnedPort> pin_port(const ModulePort& port, std::string& error) {
  const std::string what = "Port " + in_quotes(port.name);
  const int pin = pin_of_port(port.name);
  if (pin == 0) {
    error = what +
            " nennt keinen Pin – ein Port heißt p und die Nummer seines Pins in zwei "
            "Ziffern, etwa p02_d0 oder p15_error";
    return std::nullopt;
  }
  if (pin > connector::kLastSignalPin) {
    error = what + ": Pin " + std::to_string(pin) + " ist Masse – Signale liegen an 1 bis 17";
    return std::nullopt;
  }
  // Later code reads bits[0] without looking, so an empty port must be refused here as well as a
  // wide one.
  if (port.bits.size() != 1) {
    error = what + " ist " + std::to_string(port.bits.size()) +
            " Bit breit – jeder Port ist ein Pin, ein Bit: etwa p02_a0, p03_a1 statt [3:0] a";
    return std::nullopt;
  }
  // Inputs leave here, before the data pin test: reading a line the PC drives is allowed, driving
  // it is not.
  if (port.direction == "input") return PinnedPort{&port, pin, true};
  if (port.direction != "output") {
    error = what + " ist " + visible_text(port.direction) +
            " – ein Port ist Eingang oder Ausgang; eine Steuerleitung liest und treibt man "
            "mit zweien";
    return std::nullopt;
  }
  if (connector::is_data_pin(pin)) {
    error = what + " treibt Pin " + std::to_string(pin) +
            ", eine Datenleitung, die der PC treibt – Ausgänge gehen an 10–13 und 15 oder, "
            "offener Kollektor, an 1, 14, 16 und 17";
    return std::nullopt;
  }
  return PinnedPort{&port, pin, false};
}

// Two outputs on one pin, or a status pin both read and driven (a loop through the wire). An
// input tied to a constant reads nothing.
bool pins_tied_once(const std::vector<PinnedPort>& ports, std::string& error) {
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (ports[i].input) continue;
    const PinnedPort& output = ports[i];
    // Starting after i looks at each pair of outputs once. Control pins are included: two outputs
    // may not share one either.
    for (std::size_t j = i + 1; j < ports.size(); ++j)
      if (!ports[j].input && ports[j].pin == output.pin) {
        error = "Pin " + std::to_string(output.pin) +
                " wird von zwei Ausgängen getrieben: " + in_quotes(output.port->name) + " und " +
                in_quotes(ports[j].port->name);
        return false;
      }
    if (connector::is_control_pin(output.pin)) continue;
    // This scan covers the whole list, since the input may stand before the output that drives its
    // pin.
    for (const PinnedPort& input : ports)
      if (input.input && input.port->bits[0].is_net() && input.pin == output.pin) {
        error = "Pin " + std::to_string(output.pin) + " wird von " + in_quotes(output.port->name) +
                " getrieben und zugleich gelesen – eine Schleife über die Leitung; nur eine "
                "Steuerleitung (offener Kollektor) geht in beide Richtungen";
        return false;
      }
  }
  return true;
}

}  // namespace

// A fault in a single port is reported before a clash between two, even where the clashing ports
// come earlier.
std::optional<std::vector<PinnedPort>> pin_ports(const Module& module, std::string& error) {
  std::vector<PinnedPort> pinned;
  for (const ModulePort& port : module.ports) {
    const auto one = pin_port(port, error);
    if (!one) return std::nullopt;
    pinned.push_back(*one);
  }
  if (!pins_tied_once(pinned, error)) return std::nullopt;
  return pinned;
}

}  // namespace platform
