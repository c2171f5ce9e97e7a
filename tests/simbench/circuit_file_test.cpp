// Circuit files as users hand them over: the example designs and designs as schematic editors
// export them through the Yosys installed here, the netlists Yosys writes by the commands the
// refusals and the manual page give, the refusals, and Yosys ended when it takes too long.
#include "simbench/circuit_file.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "simbench/netlist/synthesis.hpp"
#include "simbench/netlist/yosys.hpp"
#include "simbench/sim_bench.hpp"
#include "tests/support/commands.hpp"

namespace platform {
namespace {

const std::string kExamples = std::string(SUITE_SOURCE_DIR) + "/examples/circuits/";
const std::string kDesigns = std::string(SUITE_SOURCE_DIR) + "/tests/simbench/designs/";

// Time stands still at 0, so what a bench answers in these tests depends on the writes alone.
uint64_t frozen_clock() {
  return 0;
}

class CircuitFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
    // place with the name it chose.
    char pattern[] = "/tmp/circuit-file-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

  // The temporary stream is closed at the end of its statement, so the text is on file before
  // another process opens it. A name used before is overwritten, which the tests that loop over
  // designs or scripts under one name rely on.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path) << text;
    return path;
  }

  static void require_yosys() {
    if (!testsupport::installed("yosys"))
      GTEST_SKIP() << "yosys fehlt: das Debian-Paket yosys bringt es";
  }

  std::string folder_;
};

// Every answer pin of the file circuit against the built-in one, for every A, B and sign.
void expect_same_answers(const std::shared_ptr<const Netlist>& netlist, Circuit builtin) {
  ASSERT_TRUE(netlist);
  SimBench file(Circuit::none, frozen_clock);
  file.plug_in(netlist);
  SimBench model(builtin, frozen_clock);
  int differences = 0;
  // Both benches get the same two writes before any pin is compared, for 2 x 256 settings and
  // eight pins each. The count goes up at every difference but only the first four are printed, so
  // a wholly wrong circuit does not flood the log; the check after the loops still gives the
  // total.
  for (unsigned control : {0x04u, 0x05u})  // pin 1 high (subtract), low (add)
    for (unsigned data = 0; data < 256; ++data) {
      for (SimBench* bench : {&file, &model}) {
        bench->write(Reg::control, static_cast<uint8_t>(control));
        bench->write(Reg::data, static_cast<uint8_t>(data));
      }
      for (int pin = 10; pin <= 17; ++pin)
        if (file.pin_level(pin) != model.pin_level(pin) && ++differences < 5)
          ADD_FAILURE() << "data 0x" << std::hex << data << " control 0x" << control << std::dec
                        << ": pin " << pin;
    }
  EXPECT_EQ(differences, 0);
}

TEST_F(CircuitFile, TheExampleDesignsAnswerAsTheBuiltInCircuits) {
  require_yosys();
  const struct {
    const char* file;
    Circuit builtin;
  } cases[] = {{"adder.v", Circuit::adder},
               {"adder-bcd.v", Circuit::adder_bcd},
               {"workbench.v", Circuit::workbench}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    // The empty second argument names no top module, so the loader has to find it in the design.
    // The error text must stay empty on success too.
    expect_same_answers(load_circuit_file(kExamples + c.file, "", error), c.builtin);
    EXPECT_EQ(error, "");
  }
}

// The count is read from pins 15, 13, 12 and 10 as 1, 2, 4 and 8. Seventeen rising edges are one
// more than four bits can hold, so a right counter has wrapped round and shows 1; one that stuck
// at 15 or missed an edge would not.
TEST_F(CircuitFile, TheCounterCountsTheEdgesWrittenOnPinOne) {
  require_yosys();
  std::string error;
  auto netlist = load_circuit_file(kExamples + "counter.v", "", error);
  ASSERT_TRUE(netlist) << error;
  SimBench bench(Circuit::none, frozen_clock);
  bench.plug_in(netlist);
  const auto count = [&] {
    return bench.pin_level(15) + 2 * bench.pin_level(13) + 4 * bench.pin_level(12) +
           8 * bench.pin_level(10);
  };
  EXPECT_EQ(count(), 0);
  for (int pulse = 1; pulse <= 17; ++pulse) {
    bench.write(Reg::control, 0x05);  // pin 1 low
    bench.write(Reg::control, 0x04);  // and high: a rising edge
  }
  EXPECT_EQ(count(), 1);
  bench.write(Reg::data, 0x01);  // pin 2: reset at the next edge
  // The reset is synchronous: with pin 2 high, the falling edge leaves the count at 1, and only
  // the rising edge after it clears the count.
  bench.write(Reg::control, 0x05);
  EXPECT_EQ(count(), 1);
  bench.write(Reg::control, 0x04);
  EXPECT_EQ(count(), 0);
}

// The Yosys scripts in `text` (a refusal's command, the manual page's source): from
// "read_verilog" to "write_json NAME.json", roff's escapes read as what they print.
std::vector<std::string> yosys_scripts(std::string text) {
  // Escapes go first, because the pattern below relies on real apostrophes to see where a command
  // ends. The search resumes where the replacement was put, so two double quotes in a row are both
  // removed.
  for (const auto& [roff, printed] : {std::pair{"\\-", "-"}, {"\\(aq", "'"}, {"\"", ""}})
    for (auto at = text.find(roff); at != std::string::npos; at = text.find(roff, at))
      text.replace(at, std::string_view(roff).size(), printed);
  // A line end, with a font macro such as ".B " after it if there is one, becomes a space.
  // Commands broken over several lines of the page are thus joined, and single spaces let the test
  // look for " NAME;" later.
  text = std::regex_replace(text, std::regex(R"(\n(\.[A-Z]+ )?)"), " ");
  text = std::regex_replace(text, std::regex(" +"), " ");
  std::vector<std::string> scripts;
  // The lazy middle stops at the first write_json, and the excluded quotes and parentheses keep a
  // match inside one command, so prose that mentions read_verilog cannot run on into the next
  // command.
  const std::regex script(R"(read_verilog[^'()]*?write_json \S+\.json)");
  for (std::sregex_iterator it(text.begin(), text.end(), script), end; it != end; ++it)
    scripts.push_back(it->str());
  return scripts;
}

// A file that cannot be opened gives an empty string, which has_ended takes as the sign that a
// process is gone.
std::string file_text(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST_F(CircuitFile, TheNetlistsOfTheGivenCommandsRunWithoutYosys) {
  require_yosys();
  // The designs the commands name, as this test has them, and the circuits they are.
  const struct {
    std::string name, path;
    Circuit circuit;
  } designs[] = {{"DATEI.v", kExamples + "adder.v", Circuit::adder},
                 {"DATEI.sv", kDesigns + "adder.sv", Circuit::adder},
                 {"adder-bcd.v", kExamples + "adder-bcd.v", Circuit::adder_bcd}};
  std::vector<std::string> scripts =
      yosys_scripts(file_text(std::string(SUITE_SOURCE_DIR) + "/man/tavrin-circuit.5"));
  // The exact number guards the extraction: a command the pattern failed to match would otherwise
  // go untested without a sign.
  EXPECT_EQ(scripts.size(), 5u) << "the manual page's commands";
  for (const char* design : {"x.v", "x.sv"})
    for (const std::string& script : yosys_scripts(synthesis_hint(design)))
      scripts.push_back(script);
  const std::string json = folder_ + "/netlist.json";
  // Copied into a string, since the pointer from getenv may no longer hold the old value once
  // setenv has changed the variable.
  const std::string path = getenv("PATH");
  for (std::string script : scripts) {
    SCOPED_TRACE(script);
    const auto design = std::find_if(std::begin(designs), std::end(designs), [&](const auto& d) {
      return script.find(" " + d.name + ";") != std::string::npos;
    });
    ASSERT_NE(design, std::end(designs)) << "a design the test does not have";
    // The name is looked up with the space before it and the semicolon after it, so part of a
    // longer file name does not match; + 1 steps over the space, and only the name itself is
    // replaced.
    script.replace(script.find(" " + design->name + ";") + 1, design->name.size(), design->path);
    script = std::regex_replace(script, std::regex(R"(write_json \S+$)"), "write_json " + json);
    // Removes the netlist of the script before, so a command that wrote nothing cannot pass with
    // an old file.
    unlink(json.c_str());
    int status = 0;
    const std::string said =
        testsupport::command_output("yosys -q -p '" + script + "' 2>&1", status);
    ASSERT_EQ(status, 0) << said;
    // Only the test's own folder is searched while the netlist loads, and it holds no yosys, so
    // success means the JSON was read without it. PATH is put back before any check can leave the
    // test, and the next script needs it to find yosys.
    setenv("PATH", folder_.c_str(), 1);
    std::string error;
    auto netlist = load_circuit_file(json, "", error);
    setenv("PATH", path.c_str(), 1);
    // Without a synth step the netlist keeps cells the bench does not take, so the right result is
    // a refusal that names their type.
    if (script.find("synth") == std::string::npos) {
      // A netlist without synthesis, which the manual page names to warn of it.
      EXPECT_FALSE(netlist);
      EXPECT_NE(error.find("Zellen vom Typ"), std::string::npos) << error;
    } else {
      expect_same_answers(netlist, design->circuit);
    }
  }
}

// The search path is cut down to an empty folder, so the design is there but yosys is not. PATH is
// restored before the comparison; the loader's return value is left aside, as the message is what
// is tested.
TEST_F(CircuitFile, WithoutYosysAVerilogDesignIsRefused) {
  const std::string path = getenv("PATH");
  setenv("PATH", folder_.c_str(), 1);
  std::string without_yosys;
  load_circuit_file(kExamples + "adder.v", "", without_yosys);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(without_yosys, "'" + kExamples +
                               "adder.v' ist Verilog und braucht Yosys (Paket yosys), das hier "
                               "fehlt – oder eine Netzliste, die Yosys anderswo schrieb: "
                               "--circuit DATEI.json");
}

TEST_F(CircuitFile, ARefusalOfASystemVerilogDesignGivesItsReader) {
  require_yosys();
  // Set and reset at once: a flip-flop the bench does not have.
  const std::string sv = write("sr.sv",
                               "module sr(input logic p01_c, p02_s, p03_r, p04_d, output logic "
                               "p10_q);\n  always_ff @(posedge p01_c or posedge p02_s or posedge "
                               "p03_r)\n    if (p03_r) p10_q <= 0; else if (p02_s) p10_q <= 1; "
                               "else p10_q <= p04_d;\nendmodule\n");
  std::string error;
  EXPECT_FALSE(load_circuit_file(sv, "", error));
  // The refusal must contain the command that synthesis_hint gives for this very path, so that a
  // .sv file is offered the reader with -sv and not the plain Verilog one.
  EXPECT_NE(error.find(synthesis_hint(sv) + " sie macht"), std::string::npos) << error;
  EXPECT_NE(error.find("read_verilog -sv DATEI.sv"), std::string::npos) << error;
}

// Four-bit sums A + B, A at pins 2-5, B at 6-9, at pins 15 (1), 13 (2), 12 (4), 10 (8), 11 (16).
void expect_sums(const std::shared_ptr<const Netlist>& netlist) {
  ASSERT_TRUE(netlist);
  SimBench bench(Circuit::none, frozen_clock);
  bench.plug_in(netlist);
  int wrong = 0;
  for (unsigned data = 0; data < 256; ++data) {
    bench.write(Reg::data, static_cast<uint8_t>(data));
    // The largest sum, 15 + 15 = 30, needs the fifth bit on pin 11. Data 0x97 is A = 7 and B = 9:
    // the sum 16 must raise pin 11 alone. pin_level gives the level on the pin, so the inversion
    // in the status register plays no part.
    const unsigned sum = bench.pin_level(15) + 2u * bench.pin_level(13) + 4u * bench.pin_level(12) +
                         8u * bench.pin_level(10) + 16u * bench.pin_level(11);
    if (sum != (data & 15u) + (data >> 4) && ++wrong < 5)
      ADD_FAILURE() << (data & 15u) << " + " << (data >> 4) << " gave " << sum;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(CircuitFile, DesignsOfParameterisedPartsFindTheirTopAsYosysDoes) {
  require_yosys();
  for (const char* design : {"param_part.v", "part_twice.v", "logisim_evolution.v", "digital.v"}) {
    SCOPED_TRACE(design);
    std::string error;
    // No top is named, so taking a part for the top would show as an error or as wrong sums.
    expect_sums(load_circuit_file(kDesigns + design, "", error));
    EXPECT_EQ(error, "");
  }
}

TEST_F(CircuitFile, AFormThisYosysCannotReadIsNamedWithWhatToWriteInstead) {
  require_yosys();
  int status = 0;
  const std::string version = testsupport::command_output("yosys -V", status);
  ASSERT_EQ(version.substr(0, 6), "Yosys ");
  // The refusal names the installed Yosys, so the test asks for it instead of fixing it: the
  // search starts at 6, past "Yosys ", and the text is cut at the space after the version number.
  const std::string yosys = version.substr(0, version.find(' ', 6));
  const std::string kPort = "input p02_a, output p10_y);\n  assign p10_y = p02_a;\n";
  const struct {
    std::string file, text;
    int line;
    std::string remedy;
  } cases[] = {
      {"packed.sv",
       "module wide(\n  input [3:0][1:0] p02_x,\n  output p10_y);\n  assign p10_y = "
       "p02_x[0][0];\nendmodule\n",
       2, "einzelne Vektoren statt gepackter zweidimensionaler Ports"},
      {"packed.v", "module wide(input [1:0] [1:0] p02_x, output p10_y);\nendmodule\n", 1,
       "einzelne Vektoren statt gepackter zweidimensionaler Ports"},
      {"keywords.sv",
       "`begin_keywords \"1800-2009\"\nmodule k(" + kPort + "endmodule\n`end_keywords\n", 1,
       "die Zeile weglassen"},
      {"timeunit.sv", "module t(" + kPort + "  timeunit 1ns;\nendmodule\n", 3,
       "die Zeile weglassen"},
      {"timeunit.v", "timeunit 1ns/1ps;\nmodule t(" + kPort + "endmodule\n", 1,
       "die Zeile weglassen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = write(c.file, c.text);
    std::string error;
    EXPECT_FALSE(load_circuit_file(path, "", error));
    EXPECT_EQ(error, "'" + path + "', Zeile " + std::to_string(c.line) + ": " + yosys +
                         " kennt diese Schreibweise nicht – " + c.remedy);
  }
}

// Whether process `pid` has ended: gone, or a zombie no one reaps.
bool has_ended(pid_t pid) {
  std::string stat = file_text("/proc/" + std::to_string(pid) + "/stat");
  // The stat line reads "pid (name) state ...", and the name may itself hold spaces or
  // parentheses, so the last ") " is searched for; the state letter is two characters on. The file
  // of a process that is gone reads as empty and counts as ended.
  const auto state = stat.rfind(") ");
  return state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0;
}

// Names that begin with a dot are left out, and with them "." and "..", so an empty result means
// that no visible entry is left. A folder that cannot be opened also gives an empty list.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

TEST_F(CircuitFile, YosysPastItsTimeEndsWithItsGroupAndFolder) {
  // A yosys of this test's own that never ends, with a child that would outlive it.
  const std::string yosys =
      write("yosys", "#!/bin/sh\ntail -f /dev/null &\necho $! >" + folder_ + "/child\nwait\n");
  ASSERT_EQ(chmod(yosys.c_str(), 0755), 0);
  // A temporary folder of this test's own: whatever the loader leaves behind is then found by
  // listing it, undisturbed by other programs.
  const std::string tmp = folder_ + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  const std::string design = write("a.v", "module a(input p02_a, output p10_y); endmodule\n");
  const std::string path = getenv("PATH");
  // The test's folder comes first so its yosys is the one found; the old path stays behind it
  // because the script itself needs tail.
  setenv("PATH", (folder_ + ":" + path).c_str(), 1);
  setenv("TMPDIR", tmp.c_str(), 1);
  std::string json;
  std::string error;
  std::vector<std::string> notes;
  EXPECT_FALSE(synthesise_verilog(design, "", json, notes, error, std::chrono::seconds(1)));
  setenv("PATH", path.c_str(), 1);
  unsetenv("TMPDIR");
  EXPECT_EQ(error, "Yosys brauchte länger als 1 s für '" + design +
                       "' – kleiner beschreiben oder --circuit DATEI.json");
  EXPECT_EQ(entries(tmp), std::vector<std::string>{});
  // The script wrote its child's process id here. A missing or empty file gives 0, which has to be
  // caught, since process 0 has no stat file and would pass for one that has ended.
  const pid_t child = std::atoi(file_text(folder_ + "/child").c_str());
  ASSERT_GT(child, 0);
  // A signalled process takes a moment to go, so the test polls for up to ten seconds instead of
  // checking once; a child that outlives that fails the check below.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!has_ended(child) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(has_ended(child)) << "Yosys's child " << child << " still runs";
}

TEST_F(CircuitFile, VerilogThatYosysRefusesOrCannotPlaceIsOneLine) {
  require_yosys();
  const std::string bad = write("bad.v",
                                "module bad(input p02_a, output p10_y);\n"
                                "  assign p10_y = p02_a &;\nendmodule\n");
  // Neither module uses the other, so both could be the top. The file serves three times: without
  // a top and with an unknown one it is refused, and with "two" named it must load.
  const std::string two = write("two.v",
                                "module one(input p02_a, output p10_y); assign p10_y = p02_a; "
                                "endmodule\nmodule two(input p02_a, output p10_y); "
                                "assign p10_y = ~p02_a; endmodule\n");
  const std::string bus = write("bus.v",
                                "module bus(input [3:0] p02_a, output p10_y);\n"
                                "  assign p10_y = ^p02_a;\nendmodule\n");
  const std::string latch = write("latch.v",
                                  "module latch(input p02_a, input p03_e, output reg p10_y);\n"
                                  "  always @*\n"
                                  "    if (!p03_e)\n"
                                  "      p10_y = p02_a;\nendmodule\n");
  // p04_e enables one driver when high and the other when low, so the two never drive together;
  // the net is refused all the same because it has more than one driver.
  const std::string tri_bus = write("tri-bus.v",
                                    "module tri_bus(input p02_a, input p03_b, input p04_e,\n"
                                    "               output p10_y);\n"
                                    "  assign p10_y = p04_e ? p02_a : 1'bz;\n"
                                    "  assign p10_y = p04_e ? 1'bz : p03_b;\nendmodule\n");
  // There is only one driver here, but its output feeds an AND gate instead of a pin, so the gate
  // would see a floating input.
  const std::string tri_logic = write("tri-logic.v",
                                      "module tri_logic(input p02_a, input p03_b, input p04_e,\n"
                                      "                 output p10_y);\n"
                                      "  wire t = p04_e ? p02_a : 1'bz;\n"
                                      "  assign p10_y = t & p03_b;\nendmodule\n");
  const std::string odd_name = write("zwei\nZeilen\x1b[2J.v", file_text(bad));
  const struct {
    std::string path, top, message;
  } cases[] = {
      {bad, "", "Yosys kann '" + bad + "' nicht übersetzen: " + bad + ":2: ERROR: syntax error"},
      {two, "", "'" + two + "' hat mehrere Module, die keines benutzt ("},
      {two, "three", "Yosys kann '" + two + "' nicht übersetzen: ERROR: Module `three' not found"},
      {bus, "", "Schaltung '" + bus + "': Port 'p02_a' ist 4 Bit breit"},
      {latch, "",
       "Schaltung '" + latch + "': " + latch +
           ", Zeile 2: `always @*` ohne Wert in jedem Zweig speichert (Latch) – jedem Signal in "
           "jedem Zweig einen Wert geben"},
      {tri_bus, "",
       "Schaltung '" + tri_bus + "': " + tri_bus +
           ", Zeile 3: das Netz 'p10_y' hat mehrere Treiber, darunter einen Tri-State-Treiber "
           "(ein Bus)"},
      {tri_logic, "",
       "Schaltung '" + tri_logic + "': " + tri_logic +
           ", Zeile 3: der Tri-State-Treiber am Netz 't' treibt Logik"},
      {folder_ + "/none.v", "",
       "kann die Schaltung '" + folder_ +
           "/none.v' nicht lesen: Datei oder Verzeichnis nicht "
           "gefunden"},
      {folder_, "", "kann die Schaltung '" + folder_ + "' nicht lesen: Ist ein Verzeichnis"},
      // A name with a line end and an escape (which Yosys's reader cannot take): one line, the
      // name shown as escapes.
      {odd_name, "",
       "Yosys kann '" + folder_ + R"(/zwei\nZeilen\x1b[2J.v' nicht übersetzen: )" + folder_ +
           "/zwei:1: ERROR: syntax error"},
      {folder_ + "/fehlt\n.v", "",
       "kann die Schaltung '" + folder_ + R"(/fehlt\n.v' nicht lesen: Datei oder)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.top);
    std::string error;
    EXPECT_FALSE(load_circuit_file(c.path, c.top, error));
    // Only the start is compared, because what follows can be Yosys's own wording. The two checks
    // after it cover the whole message: no line end and no escape character, whatever the file
    // name held.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(load_circuit_file(two, "two", error)) << error;
}

TEST_F(CircuitFile, AnAdderWhoseAnswerFloatsWhilePinOneIsHigh) {
  require_yosys();
  const std::string design =
      write("tri-adder.v",
            "module tri_adder(input p01_aus,\n"
            "    input p02_a0, input p03_a1, input p04_a2, input p05_a3,\n"
            "    input p06_b0, input p07_b1, input p08_b2, input p09_b3,\n"
            "    output p15_s1, output p13_s2, output p12_s4, output p10_s8, output p11_s16);\n"
            "  wire [3:0] a = {p05_a3, p04_a2, p03_a1, p02_a0};\n"
            "  wire [3:0] b = {p09_b3, p08_b2, p07_b1, p06_b0};\n"
            "  wire [4:0] sum = a + b;\n"
            "  assign {p11_s16, p10_s8, p12_s4, p13_s2, p15_s1} = p01_aus ? 5'bz : sum;\n"
            "endmodule\n");
  std::string error;
  const auto netlist = load_circuit_file(design, "", error);
  ASSERT_TRUE(netlist) << error;
  // Five warnings are expected in order of pin number, although the module declares pin 15 first
  // and pin 11 last.
  std::vector<std::string> floating;
  for (const char* pin :
       {"10 (p10_s8)", "11 (p11_s16)", "12 (p12_s4)", "13 (p13_s2)", "15 (p15_s1)"})
    floating.push_back(std::string("Hinweis: Pin ") + pin +
                       " ist ein Tri-State-Ausgang: ohne Freigabe bleibt er offen (liest 1)");
  EXPECT_EQ(netlist->warnings, floating);
  SimBench bench(Circuit::none, frozen_clock);
  bench.plug_in(netlist);
  constexpr int kAnswerPins[] = {15, 13, 12, 10, 11};  // 1, 2, 4, 8, 16
  int wrong = 0;
  // Control 0x04 leaves pin 1 high, so the drivers are off and all five answer pins must read 1
  // whatever the data; 0x05 pulls it low and the sum appears. Data 0x35, A = 5 and B = 3, then
  // raises only pin 10, the one worth 8.
  for (const bool pin1_high : {true, false}) {
    bench.write(Reg::control, pin1_high ? 0x04 : 0x05);
    for (unsigned data = 0; data < 256; ++data) {
      bench.write(Reg::data, static_cast<uint8_t>(data));
      const unsigned sum = (data & 0xF) + (data >> 4);
      for (int bit = 0; bit < 5; ++bit) {
        const bool expected = pin1_high || ((sum >> bit) & 1);  // floating: reads high
        if (bench.pin_level(kAnswerPins[bit]) != expected && ++wrong < 5)
          ADD_FAILURE() << "pin 1 " << (pin1_high ? "high" : "low") << ", data 0x" << std::hex
                        << data << std::dec << ": pin " << kAnswerPins[bit];
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(CircuitFile, SaysWhatTheBenchMakesOfPinsTheDesignLeavesOrDrivesTwice) {
  require_yosys();
  const struct {
    const char* what;
    const char* design;
    const char* warning;
  } cases[] = {
      {"an output nothing drives",
       "module offen(input p02_a, output p10_y, output p12_s4);\n"
       "  assign p10_y = ~p02_a;\nendmodule\n",
       "Hinweis: Pin 12 (p12_s4) wird von nichts getrieben und bleibt offen (liest 1)"},
      // Yosys resolves the two drivers of p10_y by tying the input to the constant.
      {"an output driven by an input and a constant",
       "module doppelt(input p02_a, output p10_y);\n"
       "  assign p10_y = p02_a;\n  assign p10_y = 1'b0;\nendmodule\n",
       "Hinweis: Pin 2 (p02_a) ist ein Eingang, den der Entwurf zugleich treibt: Yosys legte "
       "ihn auf 0, die Schaltung liest den Pin nicht"},
      // Two gates on one output: Yosys keeps one and says so only in its warnings.
      {"an output driven by two gates",
       "module doppelt(input p02_a, input p03_b, output p10_y);\n"
       "  assign p10_y = p02_a & p03_b;\n  assign p10_y = p02_a | p03_b;\nendmodule\n",
       "Hinweis: 'p10_y' hat im Entwurf mehrere Treiber; Yosys behielt einen davon, die anderen "
       "fallen weg – jedes Signal nur einmal zuweisen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto netlist = load_circuit_file(write("entwurf.v", c.design), "", error);
    ASSERT_TRUE(netlist) << error;
    // The whole list is compared, so a second, needless warning fails the case just as a missing
    // one does.
    EXPECT_EQ(netlist->warnings, std::vector<std::string>{c.warning});
  }
  // The examples mean every pin they drive.
  for (const char* example : {"adder.v", "adder-bcd.v", "workbench.v", "counter.v"}) {
    std::string error;
    const auto netlist = load_circuit_file(kExamples + example, "", error);
    ASSERT_TRUE(netlist) << error;
    EXPECT_EQ(netlist->warnings, std::vector<std::string>{}) << example;
  }
}

TEST_F(CircuitFile, TheBenchSaysWhatIsPluggedIn) {
  // A netlist written by hand, so no yosys is needed: net 2 runs from pin 2 into the inverter and
  // net 3 from it to pin 10.
  const std::string json =
      write("inverter.json",
            R"({"modules": {"inverter": {"ports": {"p02_a": {"direction": "input", "bits": [2]}, )"
            R"("p10_y": {"direction": "output", "bits": [3]}}, "cells": {"n": {"type": "$_NOT_", )"
            R"("connections": {"A": [2], "Y": [3]}}}}}})");
  SimBench bench(Circuit::speed, frozen_clock);
  PluggedCircuit plugged = bench.plugged_in();
  // A bench holds either a built-in circuit, with empty module and file names, or a loaded one
  // with both names set and built_in empty; plugging in a netlist has to switch all three.
  EXPECT_EQ(plugged.built_in, Circuit::speed);
  EXPECT_EQ(plugged.module, "");
  EXPECT_EQ(plugged.file, "");
  std::string error;
  const auto netlist = load_circuit_file(json, "", error);
  ASSERT_TRUE(netlist) << error;
  bench.plug_in(netlist);
  plugged = bench.plugged_in();
  EXPECT_EQ(plugged.built_in, std::nullopt);
  EXPECT_EQ(plugged.module, "inverter");
  EXPECT_EQ(plugged.file, json);
}

TEST_F(CircuitFile, AYosysFailingIsNamedByItsErrorLineAsOneVisibleLine) {
  const std::string design = write("a.v", "module a(input p02_a, output p10_y); endmodule\n");
  // The shell's ulimit -v counts in KiB, the constant in bytes: 4 GiB is 4194304 KiB. The memory
  // scripts exit with 3 when they see another limit, which gives a different message and fails the
  // case, so they also prove that the limit was set.
  const std::string limit_kib = std::to_string(kYosysMemoryLimit / 1024);
  const std::string memory_line = "Yosys brauchte mehr als 4 GiB Speicher für '" + design +
                                  "' – kleiner beschreiben oder --circuit DATEI.json";
  const struct {
    const char* what;
    std::string script;  // the yosys of this test's own, after its first line
    // The first line counts only if no line has ERROR in it; in the second case the "x" before the
    // error line is passed over. There ESC and BEL must come out as \x1b and \x07, the byte 0xFF,
    // which is not valid UTF-8, as the replacement character ef bf bd, and the printed backslash
    // and t unchanged.
    std::string error;
  } cases[] = {
      {"no error line", "printf 'erste Zeile\\nzweite Zeile\\n' >&2\nexit 1\n",
       "Yosys kann '" + design + "' nicht übersetzen: erste Zeile"},
      // An escaped identifier of Verilog may hold any byte, and Yosys's error line repeats it.
      {"an error line with ESC and BEL",
       "printf 'x\\nERROR: wire `\\\\t\\033]0;pwn\\007\\377 not found\\n' >&2\nexit 1\n",
       "Yosys kann '" + design +
           R"(' nicht übersetzen: ERROR: wire `\t\x1b]0;pwn\x07)"
           "\xef\xbf\xbd not found"},
      // Past its address space (the limit seen as the shell's ulimit -v, in KiB) an
      // allocation of Yosys fails, and the uncaught bad_alloc aborts it.
      {"past the memory limit",
       "[ \"$(ulimit -v)\" = " + limit_kib +
           " ] || exit 3\necho \"terminate called after throwing an instance of "
           "'std::bad_alloc'\" >&2\nkill -ABRT $$\n",
       memory_line},
      {"killed for its memory",
       "[ \"$(ulimit -v)\" = " + limit_kib + " ] || exit 3\nkill -KILL $$\n", memory_line},
  };
  const std::string path = getenv("PATH");
  setenv("PATH", (folder_ + ":" + path).c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string yosys = write("yosys", "#!/bin/sh\n" + c.script);
    ASSERT_EQ(chmod(yosys.c_str(), 0755), 0);
    std::string error;
    EXPECT_FALSE(load_circuit_file(design, "", error));
    // Unlike with the real Yosys, the output is known to the byte here, so the message is compared
    // whole.
    EXPECT_EQ(error, c.error);
  }
  setenv("PATH", path.c_str(), 1);
}

TEST_F(CircuitFile, SystemVerilogIsReadAsSuch) {
  require_yosys();
  // logic and always_comb are SystemVerilog, so the design loads only if the .sv ending selects
  // that reader.
  const std::string sv = write("not.sv",
                               "module inverter(input logic p02_a, output logic p10_y);\n"
                               "  always_comb p10_y = ~p02_a;\nendmodule\n");
  std::string error;
  auto netlist = load_circuit_file(sv, "", error);
  ASSERT_TRUE(netlist) << error;
  SimBench bench(Circuit::none, frozen_clock);
  bench.plug_in(netlist);
  bench.write(Reg::data, 0x00);
  EXPECT_TRUE(bench.pin_level(10));
  bench.write(Reg::data, 0x01);
  // This is the check that proves the inverter works: pin 10 would also read high with nothing
  // driving it, but only a connected gate pulls it low when data bit 0 goes high.
  EXPECT_FALSE(bench.pin_level(10));
}

}  // namespace
}  // namespace platform
