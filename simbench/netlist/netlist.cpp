#include "simbench/netlist/netlist.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/os/quoted.hpp"
#include "simbench/circuits.hpp"

namespace platform {
namespace {

using nlohmann::json;

constexpr int kLastPin = 25;  // 18..25 are ground
constexpr std::array kDataPins = {2, 3, 4, 5, 6, 7, 8, 9};

struct GateForm {
  std::string_view type;
  GateKind kind;
  int inputs;  // A, then B, then S
};

constexpr std::array kGateForms = {
    GateForm{"$_AND_", GateKind::and_gate, 2}, GateForm{"$_OR_", GateKind::or_gate, 2},
    GateForm{"$_XOR_", GateKind::xor_gate, 2}, GateForm{"$_NOT_", GateKind::not_gate, 1},
    GateForm{"$_MUX_", GateKind::mux, 3},
};

// The flip-flops' type names: a prefix, then one letter each for the clock's edge (P, N), the
// reset's polarity (P, N) and value (0, 1), the enable's polarity (P, N), then "_".
struct FlopForm {
  std::string_view prefix;
  std::size_t letters;
  bool enable;
  FlipFlop::Reset reset;
};

constexpr std::array kFlopForms = {
    FlopForm{"$_DFF_", 1, false, FlipFlop::Reset::none},
    FlopForm{"$_DFF_", 3, false, FlipFlop::Reset::async},
    FlopForm{"$_DFFE_", 2, true, FlipFlop::Reset::none},
    FlopForm{"$_DFFE_", 4, true, FlipFlop::Reset::async},
    FlopForm{"$_SDFF_", 3, false, FlipFlop::Reset::sync},
    FlopForm{"$_SDFFE_", 4, true, FlipFlop::Reset::sync},
    FlopForm{"$_SDFFCE_", 4, true, FlipFlop::Reset::sync_if_enabled},
};

bool polarity(char letter, bool& high) {
  high = letter == 'P';
  return letter == 'P' || letter == 'N';
}

// The flip-flop a type name stands for, its nets still to be connected.
std::optional<FlipFlop> flop_of_type(std::string_view type) {
  for (const FlopForm& form : kFlopForms) {
    if (!type.starts_with(form.prefix) || !type.ends_with("_") ||
        type.size() != form.prefix.size() + form.letters + 1)
      continue;
    const std::string_view letters = type.substr(form.prefix.size(), form.letters);
    FlipFlop flop{};
    flop.reset_kind = form.reset;
    flop.enable = form.enable ? kLow : kNoNet;  // connected later
    bool ok = polarity(letters[0], flop.rising);
    if (form.reset != FlipFlop::Reset::none) {
      ok = ok && polarity(letters[1], flop.reset_high) && (letters[2] == '0' || letters[2] == '1');
      flop.reset_value = letters[2] == '1';
    }
    if (form.enable) ok = ok && polarity(letters.back(), flop.enable_high);
    if (ok) return flop;
  }
  return std::nullopt;
}

// Thrown where a member that Yosys always writes as an object is something else.
struct NotAnObject {
  std::string member;
};

const json& object_at(const json& parent, const char* member) {
  const json& value = parent.at(member);
  if (!value.is_object()) throw NotAnObject{member};
  return value;
}

// What is read while one module is turned into a Netlist.
class ModuleReader {
 public:
  ModuleReader(const json& module, std::string name) : module_(module) {
    netlist_.module = std::move(name);
  }

  bool read(std::string& error) {
    return read_ports(error) && read_cells(error) && tie_pins(error) && order_gates(error) &&
           (read_initial_values(), true);
  }
  Netlist take() { return std::move(netlist_); }

 private:
  // Yosys numbers its nets from 2 on, as it likes; ours count up from 2 in the order seen.
  Net net_of_number(int64_t number) {
    auto [it, added] = nets_.try_emplace(number, netlist_.net_count);
    if (added) ++netlist_.net_count;
    return it->second;
  }

  // A bit of a connection: a net's number or a constant; x and z read 0 at a gate's input.
  Net net_of(const json& bit, bool& constant_unknown) {
    constant_unknown = false;
    if (bit.is_number_integer()) return net_of_number(bit.get<int64_t>());
    const std::string text = bit.get<std::string>();
    if (text == "1") return kHigh;
    constant_unknown = text != "0";
    return kLow;
  }

  Net input_net(const json& bit) {
    bool unknown = false;
    return net_of(bit, unknown);
  }

  bool one_bit(const json& bits, const std::string& what, std::string& error) {
    if (bits.size() == 1) return true;
    error = what + " ist " + std::to_string(bits.size()) +
            " Bit breit – jeder Port ist ein Pin, ein Bit: etwa p02_a0, p03_a1 statt [3:0] a";
    return false;
  }

  bool read_ports(std::string& error);
  bool read_port(const std::string& name, const json& port, std::string& error);
  bool read_cells(std::string& error);
  bool read_gate(const std::string& name, const GateForm& form, const json& cell,
                 std::string& error);
  bool read_flop(const std::string& name, FlipFlop flop, const json& cell, std::string& error);
  bool tie_pins(std::string& error);
  bool order_gates(std::string& error);
  void read_initial_values();
  std::string net_name(Net net) const;
  std::string loop_name(const std::vector<int>& driver, const std::vector<int>& waiting) const;
  bool drive(Net net, std::string& error);

  const json& module_;
  Netlist netlist_;
  std::unordered_map<int64_t, Net> nets_;
  std::vector<bool> driven_;  // by an input port, a flip-flop or a gate
};

// A pin the name ties the port to: "p" and two digits; 0 for a name that names none.
int pin_of_port(std::string_view name) {
  if (name.size() < 3 || name[0] != 'p' || !std::isdigit(static_cast<unsigned char>(name[1])) ||
      !std::isdigit(static_cast<unsigned char>(name[2])))
    return 0;
  const int pin = (name[1] - '0') * 10 + (name[2] - '0');
  return pin <= kLastPin ? pin : 0;
}

bool ModuleReader::read_port(const std::string& name, const json& port, std::string& error) {
  const std::string what = "Port " + in_quotes(name);
  const int pin = pin_of_port(name);
  if (pin == 0) {
    error = what +
            " nennt keinen Pin – ein Port heißt p und die Nummer seines Pins in zwei "
            "Ziffern, etwa p02_d0 oder p15_error";
    return false;
  }
  if (pin > kLastSignalPin) {
    error = what + ": Pin " + std::to_string(pin) + " ist Masse – Signale liegen an 1 bis 17";
    return false;
  }
  const json& bits = port.at("bits");
  if (!one_bit(bits, what, error)) return false;
  const std::string direction = port.at("direction").get<std::string>();
  if (direction == "input") {
    bool unknown = false;
    const Net net = net_of(bits[0], unknown);
    if (net <= kHigh) return true;  // a constant, not a wire: nothing to read into
    if (!drive(net, error)) return false;
    netlist_.inputs.push_back({pin, net});
    return true;
  }
  if (direction != "output") {
    error = what + " ist " + direction +
            " – ein Port ist Eingang oder Ausgang; eine Steuerleitung liest und treibt man "
            "mit zweien";
    return false;
  }
  if (std::find(kDataPins.begin(), kDataPins.end(), pin) != kDataPins.end()) {
    error = what + " treibt Pin " + std::to_string(pin) +
            ", eine Datenleitung, die der PC treibt – Ausgänge gehen an 10–13 und 15 oder, "
            "offener Kollektor, an 1, 14, 16 und 17";
    return false;
  }
  bool unknown = false;
  const Net net = net_of(bits[0], unknown);
  netlist_.outputs.push_back({pin, unknown ? kNoNet : net, name});
  return true;
}

bool ModuleReader::read_ports(std::string& error) {
  if (!module_.contains("ports")) return true;
  for (const auto& [name, port] : object_at(module_, "ports").items())
    if (!read_port(name, port, error)) return false;
  return true;
}

// Two outputs on one pin, or a status pin both read and driven (a loop through the wire).
bool ModuleReader::tie_pins(std::string& error) {
  const auto& outputs = netlist_.outputs;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j)
      if (outputs[i].pin == outputs[j].pin) {
        error = "Pin " + std::to_string(outputs[i].pin) +
                " wird von zwei Ausgängen getrieben: " + in_quotes(outputs[i].port) + " und " +
                in_quotes(outputs[j].port);
        return false;
      }
    const int pin = outputs[i].pin;
    const bool control = pin == 1 || pin == 14 || pin == 16 || pin == 17;
    for (const PinInput& input : netlist_.inputs)
      if (input.pin == pin && !control) {
        error = "Pin " + std::to_string(pin) + " wird von " + in_quotes(outputs[i].port) +
                " getrieben und zugleich gelesen – eine Schleife über die Leitung; nur eine "
                "Steuerleitung (offener Kollektor) geht in beide Richtungen";
        return false;
      }
  }
  return true;
}

bool ModuleReader::drive(Net net, std::string& error) {
  if (driven_.size() <= net) driven_.resize(net + 1, false);
  if (driven_[net]) {
    error = "das Netz " + in_quotes(net_name(net)) + " wird zweimal getrieben";
    return false;
  }
  driven_[net] = true;
  return true;
}

// The one bit a cell's port connects, or nullptr with `error` set.
const json* cell_bit(const json& cell, const char* port, const std::string& cell_name,
                     std::string& error) {
  const json& connections = cell.at("connections");
  if (!connections.contains(port) || connections.at(port).size() != 1) {
    error = "die Zelle " + in_quotes(cell_name) + " (" + cell.at("type").get<std::string>() +
            ") hat keinen Anschluss " + port + " mit einem Bit";
    return nullptr;
  }
  return &connections.at(port)[0];
}

bool ModuleReader::read_gate(const std::string& name, const GateForm& form, const json& cell,
                             std::string& error) {
  constexpr std::array<const char*, 3> kInputs = {"A", "B", "S"};
  std::array<Net, 3> in = {kNoNet, kNoNet, kNoNet};
  for (int i = 0; i < form.inputs; ++i) {
    const json* bit = cell_bit(cell, kInputs[i], name, error);
    if (bit == nullptr) return false;
    in[i] = input_net(*bit);
  }
  const json* y = cell_bit(cell, "Y", name, error);
  if (y == nullptr) return false;
  if (!y->is_number_integer()) {
    error = "die Zelle " + in_quotes(name) + " treibt eine Konstante";
    return false;
  }
  const Net out = input_net(*y);
  if (!drive(out, error)) return false;
  netlist_.gates.push_back({form.kind, out, in[0], in[1], in[2]});
  return true;
}

bool ModuleReader::read_flop(const std::string& name, FlipFlop flop, const json& cell,
                             std::string& error) {
  const json* clock = cell_bit(cell, "C", name, error);
  const json* d = clock ? cell_bit(cell, "D", name, error) : nullptr;
  const json* q = d ? cell_bit(cell, "Q", name, error) : nullptr;
  if (q == nullptr) return false;
  flop.clock = input_net(*clock);
  flop.d = input_net(*d);
  if (flop.reset_kind != FlipFlop::Reset::none) {
    const json* reset = cell_bit(cell, "R", name, error);
    if (reset == nullptr) return false;
    flop.reset = input_net(*reset);
  }
  if (flop.enable != kNoNet) {
    const json* e = cell_bit(cell, "E", name, error);
    if (e == nullptr) return false;
    flop.enable = input_net(*e);
  }
  if (!q->is_number_integer()) {
    error = "die Zelle " + in_quotes(name) + " treibt eine Konstante";
    return false;
  }
  flop.q = input_net(*q);
  if (!drive(flop.q, error)) return false;
  netlist_.flip_flops.push_back(flop);
  return true;
}

bool ModuleReader::read_cells(std::string& error) {
  if (!module_.contains("cells")) return true;
  for (const auto& [name, cell] : object_at(module_, "cells").items()) {
    const std::string type = cell.at("type").get<std::string>();
    const auto gate = std::find_if(kGateForms.begin(), kGateForms.end(),
                                   [&](const GateForm& form) { return form.type == type; });
    if (gate != kGateForms.end()) {
      if (!read_gate(name, *gate, cell, error)) return false;
    } else if (const auto flop = flop_of_type(type)) {
      if (!read_flop(name, *flop, cell, error)) return false;
    } else {
      error = "Zellen vom Typ " + in_quotes(type) +
              " kennt die simulierte Bank nicht – nur Gatter und D-Flipflops, wie " +
              kSynthesisHint + " sie macht";
      return false;
    }
  }
  return true;
}

// Kahn's order: a gate comes once every gate that drives one of its inputs has come. The
// gates left over lie on a loop.
bool ModuleReader::order_gates(std::string& error) {
  std::vector<Gate>& gates = netlist_.gates;
  std::vector<int> driver(netlist_.net_count, -1);
  for (std::size_t i = 0; i < gates.size(); ++i)
    driver[gates[i].y] = static_cast<int>(i);
  std::vector<std::vector<int>> readers(gates.size());
  std::vector<int> waiting(gates.size(), 0);
  for (std::size_t i = 0; i < gates.size(); ++i)
    for (Net in : {gates[i].a, gates[i].b, gates[i].s})
      if (in != kNoNet && driver[in] >= 0) {
        readers[driver[in]].push_back(static_cast<int>(i));
        ++waiting[i];
      }
  std::vector<int> order;
  for (std::size_t i = 0; i < gates.size(); ++i)
    if (waiting[i] == 0) order.push_back(static_cast<int>(i));
  for (std::size_t next = 0; next < order.size(); ++next)
    for (int reader : readers[order[next]])
      if (--waiting[reader] == 0) order.push_back(reader);
  if (order.size() != gates.size()) {
    error = "eine kombinatorische Schleife über das Netz " + in_quotes(loop_name(driver, waiting)) +
            " – eine Rückkopplung braucht ein Flipflop";
    return false;
  }
  std::vector<Gate> sorted;
  sorted.reserve(gates.size());
  for (int i : order)
    sorted.push_back(gates[i]);
  gates = std::move(sorted);
  return true;
}

// A net on the loop itself (not one the loop merely feeds), named by the designer if one is:
// from a gate left waiting, back through inputs whose gates wait too, until one comes again.
std::string ModuleReader::loop_name(const std::vector<int>& driver,
                                    const std::vector<int>& waiting) const {
  const std::vector<Gate>& gates = netlist_.gates;
  int gate = static_cast<int>(
      std::find_if(waiting.begin(), waiting.end(), [](int n) { return n > 0; }) - waiting.begin());
  std::vector<int> seen_at(gates.size(), -1);
  std::vector<int> path;
  while (seen_at[gate] < 0) {
    seen_at[gate] = static_cast<int>(path.size());
    path.push_back(gate);
    for (Net in : {gates[gate].a, gates[gate].b, gates[gate].s})
      if (in != kNoNet && driver[in] >= 0 && waiting[driver[in]] > 0) {
        gate = driver[in];
        break;
      }
  }
  std::string name;
  for (std::size_t i = seen_at[gate]; i < path.size(); ++i) {
    const std::string here = net_name(gates[path[i]].y);
    if (name.empty() || (name.starts_with("$") && !here.starts_with("$"))) name = here;
  }
  return name;
}

// A wire's init attribute, most significant bit first, gives its flip-flops' power-on state.
void ModuleReader::read_initial_values() {
  if (!module_.contains("netnames")) return;
  std::unordered_map<Net, bool> initial;
  for (const auto& [name, wire] : object_at(module_, "netnames").items()) {
    const auto attributes = wire.find("attributes");
    if (attributes == wire.end() || !attributes->contains("init")) continue;
    const std::string init = attributes->at("init").get<std::string>();
    const json& bits = wire.at("bits");
    for (std::size_t i = 0; i < bits.size() && i < init.size(); ++i)
      if (bits[i].is_number_integer())
        initial[net_of_number(bits[i].get<int64_t>())] = init[init.size() - 1 - i] == '1';
  }
  for (FlipFlop& flop : netlist_.flip_flops)
    if (auto it = initial.find(flop.q); it != initial.end()) flop.initial = it->second;
}

// A net's name as the design gives it, for the messages.
std::string ModuleReader::net_name(Net net) const {
  std::string name;
  if (!module_.contains("netnames")) return "?";
  for (const auto& [wire_name, wire] : object_at(module_, "netnames").items()) {
    const json& bits = wire.at("bits");
    for (std::size_t i = 0; i < bits.size(); ++i) {
      if (!bits[i].is_number_integer()) continue;
      const auto it = nets_.find(bits[i].get<int64_t>());
      if (it == nets_.end() || it->second != net) continue;
      const std::string here =
          bits.size() > 1 ? wire_name + "[" + std::to_string(i) + "]" : wire_name;
      // A name the designer wrote wins over one Yosys made up.
      if (name.empty() || (!wire_name.starts_with("$") && name.starts_with("$"))) name = here;
    }
  }
  return name.empty() ? "?" : name;
}

std::string module_names(const json& modules) {
  std::string names;
  for (const auto& [name, module] : modules.items())
    names.append(names.empty() ? "" : ", ").append(name);
  return names;
}

// The module to evaluate: `top`, the only one, or the one Yosys marked as the top.
const json* choose_module(const json& modules, const std::string& top, std::string& name,
                          std::string& error) {
  if (modules.empty()) {
    error = "die Netzliste enthält kein Modul";
    return nullptr;
  }
  if (!top.empty()) {
    if (modules.contains(top)) {
      name = top;
      return &modules.at(top);
    }
    error = "kein Modul " + in_quotes(top) + " in der Netzliste, nur " + module_names(modules);
    return nullptr;
  }
  const json* chosen = nullptr;
  int marked_count = 0;
  for (const auto& [module_name, module] : modules.items()) {
    const auto attributes = module.find("attributes");
    const bool marked = attributes != module.end() && attributes->contains("top") &&
                        attributes->at("top").get<std::string>().find('1') != std::string::npos;
    if (modules.size() == 1 || marked) {
      chosen = &module;
      name = module_name;
      ++marked_count;
    }
  }
  if (marked_count != 1) {
    error =
        "mehrere Module (" + module_names(modules) + ") und kein --top – --top NAME wählt eines";
    return nullptr;
  }
  return chosen;
}

}  // namespace

std::optional<Netlist> read_netlist(std::string_view text, const std::string& top,
                                    std::string& error) {
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object() || !document.contains("modules") ||
      !document.at("modules").is_object()) {
    error = "keine Netzliste, wie Yosys sie schreibt (write_json)";
    return std::nullopt;
  }
  try {
    std::string name;
    const json* module = choose_module(document.at("modules"), top, name, error);
    if (module == nullptr) return std::nullopt;
    ModuleReader reader(*module, name);
    if (!reader.read(error)) return std::nullopt;
    return reader.take();
  } catch (const json::exception& e) {
    error = "keine Netzliste, wie Yosys sie schreibt: " + std::string(e.what());
    return std::nullopt;
  } catch (const NotAnObject& e) {
    error = "keine Netzliste, wie Yosys sie schreibt: " + e.member + " ist kein JSON-Objekt";
    return std::nullopt;
  }
}

}  // namespace platform
