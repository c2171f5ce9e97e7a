// Flip-flops that clock each other round a loop: each edge one of them takes changes the clock
// of the next, so that a look at the pins never settles, or settles only by chance. Found once,
// when the netlist is read, as signal_order finds a loop of gates.
#pragma once

#include <cstddef>
#include <optional>

#include "simbench/netlist/netlist.hpp"

namespace platform {

// The index of a flip-flop whose own output reaches its clock: through gates, and through the
// clocks and resets of other flip-flops. nullopt where there is none; then every look settles
// in no more rounds than there are flip-flops, plus one.
std::optional<std::size_t> flip_flop_clocking_itself(const Netlist& netlist);

}  // namespace platform
