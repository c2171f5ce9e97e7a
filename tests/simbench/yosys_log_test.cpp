// Yosys's log as `hierarchy -auto-top` writes it, and its error output: the rival tops and the
// line that says why it failed.
#include "simbench/netlist/yosys_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// A log of hierarchy that found `roots`, took `top` and saw it use `used`.
std::string hierarchy_log(const std::vector<std::string>& roots, const std::string& top,
                          const std::vector<std::string>& used) {
  std::string log = "2.1. Finding top of design hierarchy..\n";
  for (const std::string& root : roots)
    log += "root of   0 design levels: $abstract\\" + root + "     \n";
  log += "Automatically selected $abstract\\" + top + " as design top module.\n\n";
  log += "2.5. Analyzing design hierarchy..\nTop module:  \\" + top + "\n";
  for (const std::string& module : used)
    log += "Used module:     \\" + module + "\n";
  return log + "Removed 3 unused modules.\n";
}

TEST(YosysLog, TheModulesNeitherTopNorUsedAreRivals) {
  const std::string long_name(600, 'm');  // longer than any line buffer would be
  const struct {
    const char* what;
    std::string log;
    std::string rivals;
  } cases[] = {
      {"one module", hierarchy_log({"adder"}, "adder", {}), ""},
      {"the others used", hierarchy_log({"three", "two", "one"}, "three", {"two", "one"}), ""},
      {"one unused", hierarchy_log({"three", "two", "one"}, "three", {"one"}), "three, two"},
      {"a long name", hierarchy_log({"top", long_name}, "top", {}), "top, " + long_name},
      {"a long top", hierarchy_log({long_name, "b"}, long_name, {}), long_name + ", b"},
      {"no hierarchy at all", "2. Executing SYNTH pass.\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rival_tops(c.log), c.rivals);
  }
}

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

}  // namespace
}  // namespace platform
