// Netlists as Yosys writes them, small enough to read: what the bench refuses, and how it
// evaluates gates, open-collector outputs and flip-flops.
#include "simbench/netlist/netlist.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "simbench/sim_bench.hpp"

namespace platform {
namespace {

uint64_t frozen_clock() {
  return 0;
}

// One module "m" with the ports and cells given as the JSON members' text.
std::string module_json(const std::string& ports, const std::string& cells = "",
                        const std::string& netnames = "") {
  return R"({"creator": "test", "modules": {"m": {"ports": {)" + ports + R"(}, "cells": {)" +
         cells + R"(}, "netnames": {)" + netnames + "}}}}";
}

std::string port(const std::string& name, const std::string& direction, const std::string& bits) {
  return "\"" + name + R"(": {"direction": ")" + direction + R"(", "bits": [)" + bits + "]}";
}

// `source`: Yosys's src attribute, where in the design the cell comes from; empty for none.
std::string cell(const std::string& name, const std::string& type, const std::string& connections,
                 const std::string& source = "") {
  const std::string attributes =
      source.empty() ? "" : R"(, "attributes": {"src": ")" + source + "\"}";
  return "\"" + name + R"(": {"type": ")" + type + R"(", "connections": {)" + connections + "}" +
         attributes + "}";
}

struct Refusal {
  const char* what;
  std::string json;
  std::string top;
  const char* message;  // a part of the one line
};

TEST(Netlist, RefusesWhatTheBenchCannotEvaluateInOneLine) {
  const std::string a = port("p02_a", "input", "2");
  const std::string y = port("p10_y", "output", "3");
  const Refusal cases[] = {
      {"not JSON", "{\"modules\": ", "", "keine Netzliste, wie Yosys sie schreibt"},
      // Refused at the 65th level, before a tree of a million arrays is built.
      {"nested past any netlist", std::string(1 << 20, '['), "",
       "keine Netzliste, wie Yosys sie schreibt (write_json)"},
      {"a module nested past any netlist",
       R"({"modules": {"m": {"ports": {}, "x": )" + std::string(100, '[') + std::string(100, ']') +
           "}}}",
       "", "keine Netzliste, wie Yosys sie schreibt (write_json)"},
      {"JSON of another kind", R"({"modules": {"m": {"ports": 3}}})", "",
       "keine Netzliste, wie Yosys sie schreibt: Zeile 1: 'ports' muss ein Objekt sein"},
      {"no module", R"({"modules": {}})", "", "die Netzliste enthält kein Modul"},
      {"two modules, no top", R"({"modules": {"a": {"ports": {}}, "b": {"ports": {}}}})", "",
       "mehrere Module (a, b) und kein --top – --top NAME wählt eines"},
      {"a top that is not there", module_json(a), "adder",
       "kein Modul 'adder' in der Netzliste, nur m"},
      {"a name that is no pin", module_json(port("sum0", "output", "3")), "",
       "Port 'sum0' nennt keinen Pin – ein Port heißt p und die Nummer seines Pins"},
      {"pin 26", module_json(port("p26_x", "input", "2")), "", "Port 'p26_x' nennt keinen Pin"},
      {"a ground pin", module_json(port("p20_gnd", "input", "2")), "",
       "Port 'p20_gnd': Pin 20 ist Masse – Signale liegen an 1 bis 17"},
      {"the last ground pin", module_json(port("p25_x", "input", "2")), "",
       "Port 'p25_x': Pin 25 ist Masse"},
      {"an output on a data pin", module_json(a + "," + port("p03_y", "output", "2")), "",
       "Port 'p03_y' treibt Pin 3, eine Datenleitung, die der PC treibt"},
      {"two outputs on one pin",
       module_json(a + "," + port("p10_y", "output", "2") + "," + port("p10_z", "output", "2")), "",
       "Pin 10 wird von zwei Ausgängen getrieben: 'p10_y' und 'p10_z'"},
      {"a bus port", module_json(port("p02_a", "input", "2, 3, 4, 5")), "",
       "Port 'p02_a' ist 4 Bit breit – jeder Port ist ein Pin, ein Bit"},
      {"an inout", module_json(port("p14_x", "inout", "2")), "", "Port 'p14_x' ist inout"},
      {"a status pin read and driven",
       module_json(port("p10_in", "input", "2") + "," + port("p10_out", "output", "2")), "",
       "Pin 10 wird von 'p10_out' getrieben und zugleich gelesen"},
      {"a cell not synthesised, at the first of its places",
       module_json(a + "," + y, cell("add", "$add", R"("A": [2], "B": [2], "Y": [3])",
                                     "addierer.v:12.10-12.15|teil.v:3.1-3.9")),
       "",
       "addierer.v, Zeile 12: Zellen vom Typ '$add' kennt die simulierte Bank nicht – nur Gatter "
       "und D-Flipflops, wie yosys -p 'read_verilog DATEI.v; synth -auto-top -flatten -run :fine; "
       "tribuf;"},
      {"a latch, with the reason",
       module_json(a + "," + y, cell("l", "$_DLATCH_N_", R"("E": [2], "D": [2], "Q": [3])",
                                     "addierer.v:7.3-9.21")),
       "",
       "addierer.v, Zeile 7: `always @*` ohne Wert in jedem Zweig speichert (Latch) – jedem "
       "Signal in jedem Zweig einen Wert geben"},
      {"a latch of another form, without a place",
       module_json(a + "," + y,
                   cell("l", "$_DLATCH_PP0_", R"("E": [2], "D": [2], "R": [2], "Q": [3])")),
       "", "`always @*` ohne Wert in jedem Zweig speichert (Latch)"},
      {"a module not flattened", module_json(a + "," + y, cell("u", "fa", R"("a": [2])")), "",
       "Zellen vom Typ 'fa' kennt"},
      {"a gate without its input",
       module_json(a + "," + y, cell("g", "$_AND_", R"("A": [2], "Y": [3])", "x.v:4.8-4.20")), "",
       "x.v, Zeile 4: die Zelle 'g' ($_AND_) hat keinen Anschluss B mit einem Bit"},
      {"a tri-state buffer without its enable",
       module_json(a + "," + y, cell("t", "$_TBUF_", R"("A": [2], "Y": [3])")), "",
       "die Zelle 't' ($_TBUF_) hat keinen Anschluss E mit einem Bit"},
      {"a bus of tri-state buffers",
       module_json(a + "," + y,
                   cell("t1", "$_TBUF_", R"("A": [2], "E": [2], "Y": [3])", "bus.v:2.18-2.38") +
                       "," + cell("t2", "$_TBUF_", R"("A": [2], "E": [4], "Y": [3])"),
                   R"("p10_y": {"bits": [3]})"),
       "",
       "bus.v, Zeile 2: das Netz 'p10_y' hat mehrere Treiber, darunter einen Tri-State-Treiber "
       "(ein Bus) – die simulierte Bank nimmt einen Tri-State-Treiber nur allein vor einem "
       "Ausgang"},
      {"a tri-state buffer beside a gate on one net",
       module_json(a + "," + y,
                   cell("t", "$_TBUF_", R"("A": [2], "E": [2], "Y": [3])") + "," +
                       cell("n", "$_NOT_", R"("A": [2], "Y": [3])"),
                   R"("p10_y": {"bits": [3]})"),
       "", "das Netz 'p10_y' hat mehrere Treiber, darunter einen Tri-State-Treiber (ein Bus)"},
      {"a tri-state buffer that logic reads",
       module_json(a + "," + y,
                   cell("t", "$_TBUF_", R"("A": [2], "E": [2], "Y": [4])", "innen.v:2.12-2.32") +
                       "," + cell("n", "$_NOT_", R"("A": [4], "Y": [3])"),
                   R"("t": {"bits": [4]})"),
       "",
       "innen.v, Zeile 2: der Tri-State-Treiber am Netz 't' treibt Logik – die simulierte Bank "
       "nimmt einen Tri-State-Treiber nur allein vor einem Ausgang"},
      {"two gates on one net",
       module_json(a + "," + y,
                   cell("g1", "$_NOT_", R"("A": [2], "Y": [3])") + "," +
                       cell("g2", "$_NOT_", R"("A": [2], "Y": [3])"),
                   R"("sum": {"bits": [3]})"),
       "", "das Netz 'sum' wird zweimal getrieben"},
      {"a loop of gates",
       module_json(a + "," + y,
                   cell("g1", "$_AND_", R"("A": [2], "B": [4], "Y": [3])") + "," +
                       cell("g2", "$_NOT_", R"("A": [3], "Y": [4])"),
                   R"("$auto$1": {"bits": [3]}, "ring": {"bits": [4, 3]})"),
       "", "eine kombinatorische Schleife über das Netz 'ring[1]' – eine Rückkopplung braucht"},
      // Text from the file with control characters: shown as escapes.
      {"a cell type that would set the terminal's title",
       module_json(a + "," + y, cell("g", R"($_FOO\u001b]0;pwn\u0007)", R"("A": [2], "Y": [3])")),
       "", R"(Zellen vom Typ '$_FOO\x1b]0;pwn\x07' kennt die simulierte Bank nicht)"},
      {"a port name and direction that would clear the screen",
       module_json(port(R"(p14_\u001b[2J)", R"(inout\u009b)", "2")), "",
       R"(Port 'p14_\x1b[2J' ist inout\u009b – ein Port ist Eingang oder Ausgang)"},
      {"a gate's type without its input",
       module_json(a + "," + y, cell("g", R"($_AND_\u000a)", R"("A": [2], "Y": [3])")), "",
       R"(Zellen vom Typ '$_AND_\n' kennt)"},
      {"a source file named with an escape",
       module_json(a + "," + y, cell("g", "$_AND_", R"("A": [2], "Y": [3])", R"(x\u001b.v:4.8)")),
       "", R"(x\x1b.v, Zeile 4: die Zelle 'g' ($_AND_) hat keinen Anschluss B)"},
      {"a module named with an escape",
       R"({"modules": {"a\u001b": {"ports": {}}, "b": {"ports": {}}}})", "",
       R"(mehrere Module (a\x1b, b) und kein --top)"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(read_netlist(c.json, c.top, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  }
}

// Members of another kind than Yosys writes are named in German with the line they stand on,
// never in the words of the JSON library.
TEST(Netlist, NamesAMemberOfTheWrongKindWithItsLine) {
  // A netlist laid out as write_json lays it out, one member a line, with `wrong` in place of
  // the member on line 5.
  const auto netlist = [](const std::string& ports, const std::string& cells = "",
                          const std::string& nets = "") {
    return "{\n  \"creator\": \"test\",\n  \"modules\": {\n    \"m\": {\n      \"ports\": {" +
           ports + "},\n      \"cells\": {" + cells + "},\n      \"netnames\": {" + nets +
           "}\n    }\n  }\n}\n";
  };
  const std::string a = R"("p02_a": {"direction": "input", "bits": [2]})";
  const std::string gate = R"("g": {"type": "$_NOT_", "connections": {"A": [2], "Y": [3]}})";
  const struct {
    const char* what;
    std::string json;
    std::string top;
    const char* message;  // after "keine Netzliste, wie Yosys sie schreibt: "
  } cases[] = {
      {"bits that are no list", netlist(R"("p02_a": {"direction": "input", "bits": 2})"), "",
       "Zeile 5: 'bits' muss eine Liste sein"},
      {"a direction that is no text", netlist(R"("p02_a": {"direction": 1, "bits": [2]})"), "",
       "Zeile 5: 'direction' muss ein Text sein"},
      {"a direction missing", netlist(R"("p02_a": {"bits": [2]})"), "",
       "Zeile 5: 'direction' fehlt"},
      {"a bit of no kind", netlist(R"("p02_a": {"direction": "input", "bits": [2.5]})"), "",
       R"(Zeile 5: 'bits' muss eine Liste aus Netznummern und "0", "1", "x", "z" sein)"},
      {"a port that is no object", netlist(R"("p02_a": [2])"), "",
       "Zeile 5: 'p02_a' muss ein Objekt sein"},
      {"a cell type that is no text", netlist(a, R"("g": {"type": ["$_NOT_"]})"), "",
       "Zeile 6: 'type' muss ein Text sein"},
      {"connections missing", netlist(a, R"("g": {"type": "$_NOT_"})"), "",
       "Zeile 6: 'connections' fehlt"},
      {"connections that are no object",
       netlist(a, R"("g": {"type": "$_NOT_", "connections": [2, 3]})"), "",
       "Zeile 6: 'connections' muss ein Objekt sein"},
      {"a connection that is no list",
       netlist(a, R"("g": {"type": "$_NOT_", "connections": {"A": 2, "Y": [3]}})"), "",
       "Zeile 6: 'A' muss eine Liste sein"},
      {"a net's bits that are no list", netlist(a, gate, R"("n": {"bits": "2"})"), "",
       "Zeile 7: 'bits' muss eine Liste sein"},
      {"an initial value that is no text",
       netlist(a, gate, R"("n": {"bits": [3], "attributes": {"init": 1}})"), "",
       "Zeile 7: 'init' muss ein Text sein"},
      {"a top mark that is no text", R"({"modules": {"a": {"attributes": {"top": 1}}, "b": {}}})",
       "", "Zeile 1: 'top' muss ein Text sein"},
      {"a module that is no object", R"({"modules": {"m": []}})", "m",
       "Zeile 1: 'm' muss ein Objekt sein"},
      {"a name with an escape", netlist(R"("p02_a\u001b": {"direction": "input", "bits": {}})"), "",
       R"(Zeile 5: 'bits' muss eine Liste sein)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(read_netlist(c.json, c.top, error));
    EXPECT_EQ(error, std::string("keine Netzliste, wie Yosys sie schreibt: ") + c.message);
  }
}

TEST(Netlist, AControlPinMayBeReadAndDriven) {
  // Open collector: the circuit reads back the line it lets go of or pulls low.
  for (const char* pin : {"01", "14", "16", "17"}) {
    SCOPED_TRACE(pin);
    const std::string p = std::string("p") + pin;
    std::string error;
    EXPECT_TRUE(read_netlist(
        module_json(port(p + "_in", "input", "2") + "," + port(p + "_out", "output", "2")), "",
        error))
        << error;
  }
}

// A bench with the netlist plugged in; the test drives the data pins and reads the pins.
struct PluggedBench {
  explicit PluggedBench(const std::string& json, const std::string& top = "") {
    std::string error;
    auto netlist = read_netlist(json, top, error);
    EXPECT_TRUE(netlist) << error;
    if (!netlist) return;
    warnings = netlist->warnings;
    bench.plug_in(std::make_shared<const Netlist>(std::move(*netlist)));
  }
  SimBench bench{Circuit::adder, frozen_clock};
  std::vector<std::string> warnings;
};

TEST(Netlist, ATriStateOutputFloatsWhileNotEnabled) {
  // a on pin 2 through buffers enabled by pin 3 to status pin 10 and control line 14.
  const std::string ports = port("p02_a", "input", "2") + "," + port("p03_en", "input", "3") + "," +
                            port("p10_y", "output", "4") + "," + port("p14_y", "output", "5");
  const std::string cells = cell("t1", "$_TBUF_", R"("A": [2], "E": [3], "Y": [4])") + "," +
                            cell("t2", "$_TBUF_", R"("A": [2], "E": [3], "Y": [5])");
  PluggedBench plugged(module_json(ports, cells));
  SimBench& bench = plugged.bench;
  EXPECT_EQ(plugged.warnings,
            (std::vector<std::string>{
                "Hinweis: Pin 10 (p10_y) ist ein Tri-State-Ausgang: ohne Freigabe bleibt er "
                "offen (liest 1)",
                "Hinweis: Pin 14 (p14_y) ist ein Tri-State-Ausgang: ohne Freigabe bleibt er "
                "offen (hat den Pegel des PCs)"}));
  bench.write(Reg::control, 0x04);  // pin 14 released by the PC: high
  bench.write(Reg::data, 0x02);     // enabled, a = 0: driven low, pulled low
  EXPECT_FALSE(bench.pin_level(10));
  EXPECT_FALSE(bench.pin_level(14));
  bench.write(Reg::data, 0x03);  // enabled, a = 1
  EXPECT_TRUE(bench.pin_level(10));
  EXPECT_TRUE(bench.pin_level(14));
  bench.write(Reg::data, 0x00);  // not enabled, a = 0: both float
  EXPECT_TRUE(bench.pin_level(10));
  EXPECT_TRUE(bench.pin_level(14));
  bench.write(Reg::control, 0x04 | 0x02);  // the PC pulls pin 14 low
  EXPECT_FALSE(bench.pin_level(14));
}

TEST(Netlist, SaysWhichPinsFloatAndWhichInputsTheDesignDrives) {
  // Pin 3 an input Yosys tied to 0 (the design drives it too); pins 10, 11 and 16 outputs
  // nothing drives: x, a net without a driver, z; pin 12 driven by pin 2.
  const std::string ports = port("p02_a", "input", "2") + "," + port("p03_b", "input", R"("0")") +
                            "," + port("p10_x", "output", R"("x")") + "," +
                            port("p11_none", "output", "7") + "," + port("p12_y", "output", "2") +
                            "," + port("p16_z", "output", R"("z")");
  PluggedBench plugged(module_json(ports));
  EXPECT_EQ(plugged.warnings,
            (std::vector<std::string>{
                "Hinweis: Pin 3 (p03_b) ist ein Eingang, den der Entwurf zugleich treibt: Yosys "
                "legte ihn auf 0, die Schaltung liest den Pin nicht",
                "Hinweis: Pin 10 (p10_x) wird von nichts getrieben und bleibt offen (liest 1)",
                "Hinweis: Pin 11 (p11_none) wird von nichts getrieben und bleibt offen (liest 1)",
                "Hinweis: Pin 16 (p16_z) wird von nichts getrieben und bleibt offen (hat den "
                "Pegel des PCs)"}));
  SimBench& bench = plugged.bench;
  bench.write(Reg::control, 0x04);
  bench.write(Reg::data, 0x00);
  EXPECT_TRUE(bench.pin_level(10));
  EXPECT_TRUE(bench.pin_level(11));  // floating, not a 0 read off a net that nothing sets
  EXPECT_FALSE(bench.pin_level(12));
  EXPECT_TRUE(bench.pin_level(16));
}

TEST(Netlist, GatesAnswerOnTheStatusPinsAndOpenCollectorOnTheControlPins) {
  // Inputs a, b, s on pins 2, 3, 4; each gate's output on a pin of its own; pin 14 pulled
  // low while a is 0; pin 16 not driven at all (x).
  const std::string ports =
      port("p02_a", "input", "2") + "," + port("p03_b", "input", "3") + "," +
      port("p04_s", "input", "4") + "," + port("p10_and", "output", "5") + "," +
      port("p11_or", "output", "6") + "," + port("p12_xor", "output", "7") + "," +
      port("p13_not", "output", "8") + "," + port("p15_mux", "output", "9") + "," +
      port("p14_a", "output", "2") + "," + port("p16_open", "output", R"("x")") + "," +
      port("p17_one", "output", R"("1")");
  const std::string cells = cell("and", "$_AND_", R"("A": [2], "B": [3], "Y": [5])") + "," +
                            cell("or", "$_OR_", R"("A": [2], "B": [3], "Y": [6])") + "," +
                            cell("xor", "$_XOR_", R"("A": [2], "B": [3], "Y": [7])") + "," +
                            cell("not", "$_NOT_", R"("A": [2], "Y": [8])") + "," +
                            cell("mux", "$_MUX_", R"("A": [2], "B": [3], "S": [4], "Y": [9])");
  PluggedBench plugged(module_json(ports, cells));
  SimBench& bench = plugged.bench;
  for (unsigned in = 0; in < 8; ++in) {
    SCOPED_TRACE(in);
    const bool a = in & 1, b = in & 2, s = in & 4;
    bench.write(Reg::data, static_cast<uint8_t>(in));
    EXPECT_EQ(bench.pin_level(10), a && b);
    EXPECT_EQ(bench.pin_level(11), a || b);
    EXPECT_EQ(bench.pin_level(12), a != b);
    EXPECT_EQ(bench.pin_level(13), !a);
    EXPECT_EQ(bench.pin_level(15), s ? b : a);
    EXPECT_EQ(bench.pin_level(14), a);  // 0 pulls; 1 lets the released line stay high
    EXPECT_TRUE(bench.pin_level(16));   // not driven: released, high
    EXPECT_TRUE(bench.pin_level(17));
  }
  // A line the PC pulls low stays low whatever the circuit lets go.
  bench.write(Reg::data, 0x01);
  bench.write(Reg::control, 0x04 | 0x02);  // control bit 1 (inverted): pin 14 low
  EXPECT_FALSE(bench.pin_level(14));
}

TEST(Netlist, GatesRunInSignalOrderWhateverTheirNames) {
  // Pin 2 through four inverters to pin 10; the names sort against the signal: "d" reads the
  // pin, "a" drives the output. Each look at a pin evaluates once.
  const std::string cells = cell("a", "$_NOT_", R"("A": [5], "Y": [6])") + "," +
                            cell("b", "$_NOT_", R"("A": [4], "Y": [5])") + "," +
                            cell("c", "$_NOT_", R"("A": [3], "Y": [4])") + "," +
                            cell("d", "$_NOT_", R"("A": [2], "Y": [3])");
  PluggedBench plugged(
      module_json(port("p02_in", "input", "2") + "," + port("p10_out", "output", "6"), cells));
  EXPECT_FALSE(plugged.bench.pin_level(10));
  plugged.bench.write(Reg::data, 0x01);
  EXPECT_TRUE(plugged.bench.pin_level(10));
}

TEST(Netlist, AnInputReadsAControlLineAsThePcAndTheFaultsMakeIt) {
  // Pin 1 read into pin 10, and pin 17 read into pin 11, through wires only.
  PluggedBench plugged(
      module_json(port("p01_in", "input", "2") + "," + port("p17_in", "input", "3") + "," +
                  port("p10_out", "output", "2") + "," + port("p11_out", "output", "3")));
  SimBench& bench = plugged.bench;
  bench.write(Reg::control, 0x04);  // pin 1 high, pin 17 high
  EXPECT_TRUE(bench.pin_level(10));
  EXPECT_TRUE(bench.pin_level(11));
  bench.write(Reg::control, 0x04 | 0x01 | 0x08);  // bits 0 and 3 inverted: both low
  EXPECT_FALSE(bench.pin_level(10));
  EXPECT_FALSE(bench.pin_level(11));
  bench.hold_pin(1, true);
  EXPECT_TRUE(bench.pin_level(10));
}

struct FlopCase {
  const char* type;
  std::vector<uint8_t> data;  // data pins in turn: bit 0 clock, 1 D, 2 reset, 3 enable
  std::vector<bool> q;        // Q on pin 10 after each
};

TEST(Netlist, FlipFlopsTakeDOnTheirClocksEdgeWithTheirResetAndEnable) {
  // Bits: C=1, D=2, R=4, E=8.
  const FlopCase cases[] = {
      {"$_DFF_P_", {0x0, 0x2, 0x3, 0x1, 0x0, 0x1, 0x2}, {0, 0, 1, 1, 1, 0, 0}},
      {"$_DFF_N_", {0x1, 0x3, 0x2, 0x3, 0x1, 0x0}, {0, 0, 1, 1, 1, 0}},
      {"$_DFF_PP0_", {0x0, 0x3, 0x7, 0x6, 0x2, 0x3}, {0, 1, 0, 0, 0, 1}},
      // Plugged in at data 0: the low reset holds Q at 1 from the start.
      {"$_DFF_PN1_", {0x4, 0x5, 0x4, 0x0, 0x4}, {1, 0, 0, 1, 1}},
      {"$_DFFE_PP_", {0x0, 0x3, 0x0, 0xA, 0xB}, {0, 0, 0, 0, 1}},
      {"$_SDFF_PP1_", {0x0, 0x4, 0x5, 0x4, 0x0, 0x1}, {0, 0, 1, 1, 1, 0}},
      // The synchronous reset comes before the enable ...
      {"$_SDFFE_PP0P_", {0xA, 0xB, 0x4, 0x5, 0xA, 0xB}, {0, 1, 1, 0, 0, 1}},
      // ... and here only while enabled.
      {"$_SDFFCE_PP0P_", {0xA, 0xB, 0x4, 0x5, 0xC, 0xD}, {0, 1, 1, 1, 1, 0}},
  };
  for (const FlopCase& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string ports = port("p02_c", "input", "2") + "," + port("p03_d", "input", "3") +
                              "," + port("p04_r", "input", "4") + "," +
                              port("p05_e", "input", "5") + "," + port("p10_q", "output", "6");
    PluggedBench plugged(module_json(
        ports, cell("ff", c.type, R"("C": [2], "D": [3], "R": [4], "E": [5], "Q": [6])")));
    for (std::size_t i = 0; i < c.data.size(); ++i) {
      plugged.bench.write(Reg::data, c.data[i]);
      EXPECT_EQ(plugged.bench.pin_level(10), c.q[i]) << "step " << i;
    }
  }
}

TEST(Netlist, ARippleCounterCountsInOneLookAndStartsFromItsInitialValue) {
  // q0 toggles on pin 2's rising edge, q1 on q0's falling edge; q1 starts at 1.
  const std::string ports = port("p02_clock", "input", "2") + "," + port("p10_q0", "output", "3") +
                            "," + port("p11_q1", "output", "4");
  const std::string cells = cell("n0", "$_NOT_", R"("A": [3], "Y": [5])") + "," +
                            cell("f0", "$_DFF_P_", R"("C": [2], "D": [5], "Q": [3])") + "," +
                            cell("n1", "$_NOT_", R"("A": [4], "Y": [6])") + "," +
                            cell("f1", "$_DFF_N_", R"("C": [3], "D": [6], "Q": [4])");
  PluggedBench plugged(
      module_json(ports, cells, R"("q": {"bits": [3, 4], "attributes": {"init": "10"}})"));
  SimBench& bench = plugged.bench;
  std::vector<int> counts;
  for (int edge = 0; edge < 5; ++edge) {
    bench.write(Reg::data, 0x01);
    bench.write(Reg::data, 0x00);
    counts.push_back(bench.pin_level(10) + 2 * bench.pin_level(11));
  }
  EXPECT_EQ(counts, (std::vector<int>{3, 0, 1, 2, 3}));
}

// Pairs of flip-flops clocked by the XOR of pin 2 and their own outputs, the first on the
// rising, the second on the falling edge: each edge one takes is an edge for the other, for
// ever. Refused when read, and at once for a thousand pairs, which looked round after round
// would have taken seconds at every look.
std::string clock_loop_pairs(int pairs) {
  std::string cells;
  std::string netnames;
  for (int i = 0; i < pairs; ++i) {
    const int base = 3 + 6 * i;
    const auto net = [&](int offset) { return std::to_string(base + offset); };
    const std::string n = std::to_string(i);
    const std::string q1 = net(0), q2 = net(1), x = net(2), clock = net(3), n1 = net(4),
                      n2 = net(5);
    if (i > 0) {
      cells += ",";
      netnames += ",";
    }
    cells += cell("g1_" + n, "$_XOR_", R"("A": [2], "B": [)" + q1 + R"(], "Y": [)" + x + "]") +
             "," +
             cell("g2_" + n, "$_XOR_",
                  R"("A": [)" + x + R"(], "B": [)" + q2 + R"(], "Y": [)" + clock + "]") +
             "," + cell("n1_" + n, "$_NOT_", R"("A": [)" + q1 + R"(], "Y": [)" + n1 + "]") + "," +
             cell("n2_" + n, "$_NOT_", R"("A": [)" + q2 + R"(], "Y": [)" + n2 + "]") + "," +
             cell("f1_" + n, "$_DFF_P_",
                  R"("C": [)" + clock + R"(], "D": [)" + n1 + R"(], "Q": [)" + q1 + "]",
                  "schleife.v:" + std::to_string(i + 1) + ".3-1.30") +
             "," +
             cell("f2_" + n, "$_DFF_N_",
                  R"("C": [)" + clock + R"(], "D": [)" + n2 + R"(], "Q": [)" + q2 + "]");
    netnames += "\"q1_" + n + R"(": {"bits": [)" + q1 + "]}";
  }
  return module_json(port("p02_a", "input", "2") + "," + port("p10_q", "output", "3"), cells,
                     netnames);
}

TEST(Netlist, FlipFlopsThatClockEachOtherRoundALoopAreRefusedNamingOne) {
  for (const int pairs : {1, 1000}) {
    SCOPED_TRACE(pairs);
    std::string error;
    EXPECT_FALSE(read_netlist(clock_loop_pairs(pairs), "", error));
    EXPECT_EQ(error,
              "schleife.v, Zeile 1: der Takt des Flipflops 'q1_0' hängt von dessen eigenem "
              "Ausgang ab: eine Taktschleife, die nicht zur Ruhe kommt – Takte nur von Eingängen "
              "oder von Flipflops nehmen, die sie nicht selbst takten");
  }
}

}  // namespace
}  // namespace platform
