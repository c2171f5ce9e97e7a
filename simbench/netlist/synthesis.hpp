// The Yosys script that makes the netlist the simulated bench evaluates, in one place: the
// script the program runs on a design, and the command the refusals give for making the
// netlist on a machine that has Yosys.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The script after the design is read; `top` empty: Yosys finds the top module itself.
std::string synthesis_script(const std::string& top);

// The command that makes the netlist of a design like `design` where Yosys is, as the
// refusals and the manual page give it: Verilog's reader, or SystemVerilog's for a .sv file.
std::string synthesis_hint(std::string_view design);

}  // namespace platform
