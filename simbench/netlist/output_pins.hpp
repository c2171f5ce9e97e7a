// What drives each output pin: a net, a tri-state buffer that lets the pin float while it is
// not enabled, or nothing at all, so that the pin floats as an unconnected one does (a status
// pin reads high, a control line has the PC's level). The pins that float are said.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "simbench/netlist/netlist.hpp"
#include "simbench/netlist/signal_order.hpp"

namespace platform {

// A $_TBUF_: y follows a while enable is 1.
struct TriStateBuffer {
  Net a;
  Net enable;
  Net y;
  std::string source;  // the cell's src attribute, for the refusals
};

// "Pin 12 (p12_s2)", as the warnings name a pin.
std::string pin_named(int pin, std::string_view port);

// Ties each of `netlist.outputs` to what drives it: an output on a buffer's y takes the
// buffer's a and enable, one on a net that nothing drives floats; a warning for each. False,
// with `error` one German line, for a buffer the bench cannot evaluate as a pin that floats:
// one on a net with another driver (a bus) or one whose y other cells read.
bool settle_output_pins(Netlist& netlist, const std::vector<TriStateBuffer>& buffers,
                        const NetNamer& name_of, std::string& error);

}  // namespace platform
