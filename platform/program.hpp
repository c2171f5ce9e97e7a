// What every program of the suite does around its own screens: the command line, opening the
// port backend, taking over the terminal, and giving it back with the program's exit status.
#pragma once

#include <functional>

#include "platform/console/console.hpp"
#include "platform/port/port_bus.hpp"
#include "platform/program_info.hpp"

namespace platform {

using ProgramBody = std::function<int(Console&, PortBus&)>;

// Runs `body` on the terminal and the chosen port; returns the exit status for main.
int run_program(int argc, char** argv, const ProgramInfo& info, const ProgramBody& body);

}  // namespace platform
