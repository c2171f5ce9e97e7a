// The order the simulated bench evaluates a netlist in: every net with one driver, each gate
// after the gates that drive its inputs, and a loop of gates named by a net on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "simbench/netlist/netlist.hpp"

namespace platform {

// A net's name as the design gives it, for the messages.
using NetNamer = std::function<std::string(Net)>;

// Every net an input pin, a gate or a flip-flop drives, once for each of its drivers.
std::vector<Net> driven_nets(const Netlist& netlist);

// Puts `netlist.gates` in signal order. False, with `error` one German line, for a net that an
// input, a gate or a flip-flop drives twice, or for a loop of gates without a flip-flop.
bool put_in_signal_order(Netlist& netlist, const NetNamer& name_of, std::string& error);

}  // namespace platform
