// --circuit FILE: a circuit of one's own on the simulated bench, from a Verilog design
// (FILE.v, FILE.sv, through Yosys) or from the netlist Yosys wrote for one (FILE.json).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "simbench/netlist/netlist.hpp"

namespace platform {

// True for a name that ends in .v, .sv or .json: a file, not a built-in circuit.
bool names_circuit_file(std::string_view name);

// Module names as --top takes them: Verilog's simple identifiers, so that one goes into
// Yosys's script as a word and nothing more.
bool valid_module_name(std::string_view name);

// The file's netlist, module `top` (empty: the top Yosys finds, or the only module); nullptr
// with `error` one German line that names the file and what is wrong.
std::shared_ptr<const Netlist> load_circuit_file(const std::string& path, const std::string& top,
                                                 std::string& error);

}  // namespace platform
