// Yosys, run on a Verilog design, makes the gate netlist the simulated bench evaluates. The
// design's file goes to Yosys as an argument, never into its script, so no name can add a
// command.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How long Yosys may take for a design: far more than a student's circuit needs.
inline constexpr std::chrono::seconds kYosysTimeLimit{30};

// How much address space Yosys (and abc, which it starts) may take: many times what a
// student's circuit needs, and little enough that a design grown out of bounds cannot take
// the machine's memory with it.
inline constexpr std::uint64_t kYosysMemoryLimit = std::uint64_t{4} << 30;  // 4 GiB

// Runs Yosys on `path` (.v, or .sv for SystemVerilog) for at most `limit`; true with the
// netlist's JSON text in `json`. False with `error` one German line: Yosys missing, past its
// time or its memory (kYosysMemoryLimit), a form this Yosys cannot read, its first error line
// (with the file and line), or several modules that could each be the top and no `top`. A
// signal that would end the program meanwhile (SIGINT, SIGTERM, SIGHUP, SIGQUIT) ends Yosys's
// whole process group, clears its folder and then ends the program by that signal.
// `notes` gets a German line for each of Yosys's warnings that changes what the bench does: a
// net that several cells drive, of which Yosys kept one.
bool synthesise_verilog(const std::string& path, const std::string& top, std::string& json,
                        std::vector<std::string>& notes, std::string& error,
                        std::chrono::seconds limit = kYosysTimeLimit);

}  // namespace platform
