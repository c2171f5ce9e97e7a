// What the simulated bench is opened with: its circuit, built in or from a file, and the
// faults a teacher plants.
#pragma once

#include <string>

#include "simbench/circuits.hpp"
#include "simbench/fault_spec.hpp"

namespace platform {

struct SimOptions {
  Circuit circuit = Circuit::none;
  PlantedFaults faults{};
  std::string circuit_file{};  // --circuit FILE.v, .sv or .json: in place of `circuit`
  std::string top{};           // --top NAME: the file's module to evaluate
};

}  // namespace platform
