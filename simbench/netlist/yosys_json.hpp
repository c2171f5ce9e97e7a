// Reads the netlist Yosys writes (write_json) into a Module: the one place that knows JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "simbench/netlist/module.hpp"

namespace platform {

// Module `top` of `json`, or with `top` empty the only module or the one Yosys marked as the
// top. nullopt, with `error` one German line, for text that is no such netlist or names no
// module to take.
std::optional<Module> read_yosys_json(std::string_view json, const std::string& top,
                                      std::string& error);

}  // namespace platform
