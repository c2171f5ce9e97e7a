// Yosys's log as `hierarchy -auto-top` writes it, and its error output: the rival tops and the
// line that says why it failed.
#include "simbench/netlist/yosys_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// A log of hierarchy that found `roots`, took `top` and saw it use `used`: names, or parts made
// for their parameters as Yosys names them ("$paramod...").
std::string hierarchy_log(const std::vector<std::string>& roots, const std::string& top,
                          const std::vector<std::string>& used) {
  // The roots and the chosen top carry the prefix "$abstract\" here while the "Top module" line
  // has a bare "\", so rival_tops has to match names across both spellings. The root lines also
  // end in spaces that must not become part of a name.
  std::string log = "2.1. Finding top of design hierarchy..\n";
  for (const std::string& root : roots)
    log += "root of   0 design levels: $abstract\\" + root + "     \n";
  log += "Automatically selected $abstract\\" + top + " as design top module.\n\n";
  log += "2.5. Analyzing design hierarchy..\nTop module:  \\" + top + "\n";
  // A plain name gets the backslash Yosys puts before it, so "two" is logged as "\two"; a
  // "$paramod" name already carries its own prefix and goes in unchanged.
  for (const std::string& module : used)
    log += "Used module:     " + (module.starts_with("$") ? "" : std::string("\\")) + module + "\n";
  return log + "Removed 3 unused modules.\n";
}

// A rival is a root that is neither the top nor used below it. With roots three, two, one, top
// three and only one used, two is left over and the result is "three, two". A part made for its
// parameters counts as a use of the module it was made from, whether the name follows "$paramod\"
// or comes after a hash.
TEST(YosysLog, TheModulesNeitherTopNorUsedAreRivals) {
  const std::string long_name(600, 'm');  // longer than any line buffer would be
  const struct {
    const char* what;
    std::string log;
    // The chosen top first, then the roots left over, joined by ", "; empty when the top has no
    // rival, even though a top was found.
    std::string rivals;
  } cases[] = {
      {"one module", hierarchy_log({"adder"}, "adder", {}), ""},
      {"the others used", hierarchy_log({"three", "two", "one"}, "three", {"two", "one"}), ""},
      {"one unused", hierarchy_log({"three", "two", "one"}, "three", {"one"}), "three, two"},
      {"a long name", hierarchy_log({"top", long_name}, "top", {}), "top, " + long_name},
      {"a long top", hierarchy_log({long_name, "b"}, long_name, {}), long_name + ", b"},
      {"no hierarchy at all", "2. Executing SYNTH pass.\n", ""},
      {"modules read at once, not deferred",
       "root of   0 design levels: part   \nroot of   1 design levels: top    \n"
       "Top module:  \\top\nUsed module:     \\part\n",
       ""},
      {"and one of them unused",
       "root of   0 design levels: part   \nroot of   0 design levels: top    \n"
       "Top module:  \\top\n",
       "top, part"},
      // Parts made for their parameters, named by them or, when long, by their hash.
      {"a part with parameters",
       hierarchy_log({"top", "DIG_Add"}, "top",
                     {"$paramod\\DIG_Add\\Bits=s32'00000000000000000000000000000100"}),
       ""},
      {"a part twice, two widths",
       hierarchy_log({"top", "ripple"}, "top",
                     {"$paramod\\ripple\\N=s32'00000000000000000000000000000001",
                      "$paramod\\ripple\\N=s32'00000000000000000000000000000011"}),
       ""},
      {"gates with long parameters",
       hierarchy_log({"main", "AND_GATE", "FullAdder"}, "main",
                     {"$paramod$29f9e0944e2e18e1c84e8473dd9d6306969d302e\\AND_GATE", "FullAdder"}),
       ""},
      {"parameters of two values",
       hierarchy_log({"top", "gate", "spare"}, "top",
                     {"$paramod\\gate\\BubblesMask=2'10\\NrOfBits=s32'1"}),
       "top, spare"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rival_tops(c.log), c.rivals);
  }
}

// A line counts as an error wherever "ERROR:" stands in it, so "bad.v:2: ERROR: syntax error" wins
// over the warning before it and the error after it. Without one, the first line that is not empty
// is taken, which skips the leading newline before "erste Zeile". A line of 700 characters must
// come back uncut.
TEST(YosysLog, TheFirstErrorLineElseTheFirstLine) {
  const struct {
    std::string errors;
    std::string line;
  } cases[] = {
      {"Warning: x\nbad.v:2: ERROR: syntax error\nERROR: later\n", "bad.v:2: ERROR: syntax error"},
      {"\nerste Zeile\nzweite Zeile\n", "erste Zeile"},
      {"ERROR: " + std::string(700, 'e'), "ERROR: " + std::string(700, 'e')},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(first_error_line(c.errors), c.line) << c.errors;
}

TEST(YosysLog, TheDesignsLineAnErrorNames) {
  const struct {
    std::string error_line;
    // 0 when the error names no line of "a.sv": another file such as inc.vh, no number after the
    // name, or a word in its place.
    int number;
  } cases[] = {
      {"a.sv:12: ERROR: syntax error, unexpected '['", 12},
      {"a.sv:1: ERROR: Unimplemented compiler directive or undefined macro `begin_keywords.", 1},
      {"inc.vh:3: ERROR: syntax error", 0},
      {"a.sv: ERROR: no line", 0},
      {"ERROR: Module `three' not found", 0},
      {"a.sv:x: ERROR: syntax error", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_line_number(c.error_line, "a.sv"), c.number) << c.error_line;
  // Lines count from 1, and a number past the last line gives an empty string. The last line needs
  // no newline at its end.
  EXPECT_EQ(nth_line("eins\nzwei\ndrei", 2), "zwei");
  EXPECT_EQ(nth_line("eins\n", 3), "");
}

// What matters for a port is where the second range stands: "[3:0][1:0] x" has both before the
// name and gets the remedy, while "[3:0] x [1:0]" has one after it and gets none. Spaces or a tab
// between the ranges change nothing. Keywords must match as whole words, or the wire "timeunits"
// and the register "inputs" would be taken for forms Yosys cannot read.
TEST(YosysLog, FormsOfTheLanguageThisYosysCannotRead) {
  const std::string_view packed = "einzelne Vektoren statt gepackter zweidimensionaler Ports";
  const std::string_view leave_out = "die Zeile weglassen";
  const struct {
    const char* line;
    // Empty when the line holds no such form, so the error is left to speak for itself.
    std::string_view remedy;
  } cases[] = {
      {"  input [3:0][1:0] x,", packed},
      {"module m(output logic [1:0] [7:0] y);", packed},
      {"  inout wire [1:0]\t[1:0] z;", packed},
      {"`begin_keywords \"1800-2009\"", leave_out},
      {"  `end_keywords", leave_out},
      {"timeunit 1ns/1ps;", leave_out},
      {"  timeprecision 1ps;", leave_out},
      // Forms Yosys reads, or errors of the design's author.
      {"  input [3:0] x [1:0],", ""},
      {"  wire [3:0] w; assign w[1] = x[0];", ""},
      {"  input [3:0] x,", ""},
      {"  assign p10_y = p02_a &;", ""},
      {"  wire timeunits;", ""},
      {"  reg [1:0] inputs [0:1];", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(unreadable_form_remedy(c.line), c.remedy) << c.line;
}

// As Yosys 0.23 writes them on standard error, with -q too.
TEST(YosysLog, TheNetsWithConflictingDrivers) {
  // The net's name is what follows the module's name and ".\", up to the closing colon. A bit's
  // index belongs to it, space included, so "doppelt.\sum [2]:" gives "sum [2]". The indented port
  // lines and the warning about a wire without a driver add no names.
  EXPECT_EQ(conflicting_drivers("Warning: multiple conflicting drivers for doppelt.\\p10_y:\n"
                                "    port Y[0] of cell $and$d.v:2$1 ($and)\n"
                                "    port Y[0] of cell $or$d.v:3$2 ($or)\n"
                                "Warning: multiple conflicting drivers for doppelt.\\sum [2]:\n"
                                "Warning: Wire doppelt.\\x is used but has no driver.\n"),
            (std::vector<std::string>{"p10_y", "sum [2]"}));
  EXPECT_EQ(conflicting_drivers(""), std::vector<std::string>{});
}

// The version ends before the bracket with the git hash, but a suffix such as "+1" stays. Output
// that holds no version, or none at all, falls back to the bare "Yosys".
TEST(YosysLog, TheVersionFromYosysV) {
  EXPECT_EQ(version_in("Yosys 0.23 (git sha1 7ce5011c24b)\n"), "Yosys 0.23");
  EXPECT_EQ(version_in("Yosys 0.40+1\n"), "Yosys 0.40+1");
  EXPECT_EQ(version_in("yosys: not found\n"), "Yosys");
  EXPECT_EQ(version_in(""), "Yosys");
}

}  // namespace
}  // namespace platform
