// A design meets the DB-25 connector through its port names (p02_d0: "p" and the pin in two
// digits, the rest free): which pins a port may take, as an input or as an output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simbench/netlist/module.hpp"

namespace platform {

// A port and the pin it is on; its one bit is port->bits[0].
struct PinnedPort {
  const ModulePort* port;
  int pin;
  bool input;
};

// Every port of `module` on its pin, in the module's order: one bit each; inputs on any signal
// pin, outputs only on a pin the PC does not drive; no pin driven twice, and none but a control
// line both read and driven. nullopt, with `error` one German line, for the first port that
// breaks a rule.
std::optional<std::vector<PinnedPort>> pin_ports(const Module& module, std::string& error);

}  // namespace platform
