// What every program of the suite does around its own screens: the command line (--port,
// --circuit, --fault, --help, --version), opening the port backend, taking over the terminal,
// and giving it back with the program's exit status.
#pragma once

#include <functional>

#include "platform/console/console.hpp"
#include "platform/port/port_bus.hpp"
#include "platform/port/sim_bench.hpp"

namespace platform {

// Thrown to end the program from deep inside its screens with an exit status.
struct ProgramExit {
  int status;
};

struct ProgramInfo {
  const char* name;     // the executable's name, as in messages
  const char* summary;  // one German line for --help: what the program does
  Circuit default_circuit;
  const char* keys;  // German lines for --help: the keys, and how to leave
};

using ProgramBody = std::function<int(Console&, PortBus&)>;

// Runs `body` on the terminal and the chosen port; returns the exit status for main.
int run_program(int argc, char** argv, const ProgramInfo& info, const ProgramBody& body);

}  // namespace platform
