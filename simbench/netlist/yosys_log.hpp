// What the simulated bench reads in Yosys's output: the line that says why it failed, and the
// modules `hierarchy -auto-top` found that could each be the top.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Yosys's first error line, else its first line at all.
std::string first_error_line(std::string_view errors);

// `hierarchy -auto-top` lists every module of the file ("root of ..."), then the one it takes
// as the top and those the top uses. The others could each have been the top: a choice Yosys
// should not make for the user. Their names after the top's ("adder, subtractor"), or "" when
// there are none.
std::string rival_tops(std::string_view log);

}  // namespace platform
