// What the simulated bench reads in Yosys's output: the line that says why it failed and the
// design's line it names, the modules `hierarchy -auto-top` found that could each be the top,
// and the version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Yosys's first error line, else its first line at all.
std::string first_error_line(std::string_view errors);

// The number of the line of `design` that an error line such as "adder.v:12: ERROR: syntax
// error" names, or 0 when it names none or another file.
int error_line_number(std::string_view error_line, std::string_view design);

// Line `number` of `text` (from 1), "" past its end.
std::string_view nth_line(std::string_view text, int number);

// For a line of (System)Verilog in a form the language has and Yosys 0.23 cannot read, what to
// write instead, in German; "" for any other line, whose error is the author's.
std::string_view unreadable_form_remedy(std::string_view line);

// "Yosys 0.23" from what `yosys -V` writes ("Yosys 0.23 (git sha1 ...)"), or "Yosys".
std::string version_in(std::string_view version_output);

// `hierarchy -auto-top` lists every module of the file ("root of ..."), then the one it takes
// as the top and those the top uses. The others could each have been the top: a choice Yosys
// should not make for the user. Their names after the top's ("adder, subtractor"), or "" when
// there are none.
std::string rival_tops(std::string_view log);

// The nets Yosys found driven by several cells and tied to one of them ("Warning: multiple
// conflicting drivers for adder.\p10_y:"), by their names in the design, in the order found.
std::vector<std::string> conflicting_drivers(std::string_view errors);

}  // namespace platform
