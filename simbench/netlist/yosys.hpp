// Yosys, run on a Verilog design, makes the gate netlist the simulated bench evaluates. The
// design's file goes to Yosys as an argument, never into its script, so no name can add a
// command.
#pragma once

#include <string>

namespace platform {

// The script after the design is read; `top` empty: Yosys finds the top module itself.
std::string synthesis_script(const std::string& top);

// Runs Yosys on `path` (.v, or .sv for SystemVerilog); true with the netlist's JSON text in
// `json`. False with `error` one German line: Yosys missing, its first error line (with the
// file and line), or several modules that could each be the top and no `top`.
bool synthesise_verilog(const std::string& path, const std::string& top, std::string& json,
                        std::string& error);

}  // namespace platform
