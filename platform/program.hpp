// What every program of the suite does around its own screens: the command line (--port,
// --circuit, --fault, --help, --version), opening the port backend, taking over the terminal,
// and giving it back with the program's exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
  std::string report;  // --report FILE, "-" for standard output, or empty
  std::string format;  // --format NAME, or empty: the report's extension decides
  std::string label;   // --label TEXT: the bench or the student, for the report
};

// What a report records of a check besides its results, so that a teacher can file and
// compare a class's: filled in by the runner.
struct CheckFacts {
  std::string program;              // "kordane"
  std::string version;              // "1.0"
  std::string port;                 // the PORT as chosen: "sim", "raw:378", ...
  std::string circuit;              // on the simulated bench its circuit, else ""
  std::vector<std::string> faults;  // on the simulated bench the --fault values as given
  std::string host;                 // the host's name
  std::string started;              // local date and time, ISO 8601 with the zone's offset
  std::string label;                // --label TEXT, or ""
};

// The clock a check runs on: `wait` lets the settle time pass, `now_us` measures (monotonic
// microseconds; empty: every duration is 0).
struct CheckClock {
  std::function<void(int ms)> wait;
  std::function<uint64_t()> now_us;
};

// The check of a program that has one: returns the exit status (0 every case right, 1 any
// wrong, 2 a usage error).
using CheckBody =
    std::function<int(PortBus&, const CheckOptions&, const CheckFacts&, const CheckClock&)>;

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
