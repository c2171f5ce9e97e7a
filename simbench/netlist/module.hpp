// A module of Yosys's netlist as it stands in the file: its ports, cells and named nets, the
// nets by Yosys's numbers. Nothing here knows the connector or what a cell does; the passes
// that check and order a netlist read this.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One bit of a port, a connection or a named net: a net's number, or a constant.
struct Bit {
  enum class Kind : uint8_t { net, low, high, unknown };  // unknown: x or z
  Kind kind = Kind::low;
  int64_t net = 0;  // Yosys's number, for Kind::net only

  bool is_net() const { return kind == Kind::net; }
};

using Bits = std::vector<Bit>;

struct ModulePort {
  std::string name;
  std::string direction;  // "input", "output" or "inout"
  Bits bits;
};

struct ModuleCell {
  std::string name;
  std::string type;                                      // "$_AND_", "$_DFF_P_", "$add", ...
  std::map<std::string, Bits, std::less<>> connections;  // by the cell's port: "A", "Y", ...
  // Where in the design it comes from, Yosys's src attribute: "file:line.col-line.col", several
  // joined by "|"; empty where the netlist gives none.
  std::string source;
};

struct ModuleNet {
  std::string name;  // "$" first: a name Yosys made up
  Bits bits;
  std::optional<std::string> init;  // the init attribute, most significant bit first
};

// Each list by name, as the JSON reader keeps the members of an object.
struct Module {
  std::string name;
  std::vector<ModulePort> ports;
  std::vector<ModuleCell> cells;
  std::vector<ModuleNet> nets;
};

}  // namespace platform
