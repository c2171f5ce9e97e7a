// What every program of the suite does around its own screens: the command line (--port,
// --circuit, --fault, --help, --version), opening the port backend, taking over the terminal,
// and giving it back with the program's exit status.
#pragma once

#include <functional>
#include <string>

#include "platform/console/console.hpp"
#include "platform/port/port_bus.hpp"
#include "platform/port/sim_bench.hpp"

namespace platform {

// Thrown to end the program from deep inside its screens with an exit status.
struct ProgramExit {
  int status;
};

// --check and its options: the whole-circuit check, run without the terminal's screen.
struct CheckOptions {
  int settle_ms = 20;  // --settle MS: the wait between writing the operands and reading
  std::string report;  // --report FILE, or empty
  std::string format;  // --format NAME, or empty: the report's extension decides
};

// The check of a program that has one: returns the exit status (0 every case right, 1 any
// wrong, 2 a usage error). `wait` lets the settle time pass on the program's clock.
using CheckBody =
    std::function<int(PortBus&, const CheckOptions&, const std::function<void(int ms)>& wait)>;

struct ProgramInfo {
  const char* name;     // the executable's name, as in messages
  const char* summary;  // one German line for --help: what the program does
  Circuit default_circuit;
  const char* keys;           // German lines for --help: the keys, and how to leave
  CheckBody check = nullptr;  // kordane and mervolt: --check
};

using ProgramBody = std::function<int(Console&, PortBus&)>;

// Runs `body` on the terminal and the chosen port; returns the exit status for main.
int run_program(int argc, char** argv, const ProgramInfo& info, const ProgramBody& body);

}  // namespace platform
