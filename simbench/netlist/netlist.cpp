/*
 * Builds the Netlist the bench simulates from a module of Yosys's JSON. The ports get their pins
 * first, then a builder renumbers the nets and connects pins and cells; after that the output pins
 * are settled, the gates put in order and clock loops refused. Power-on values come last. The
 * steps share the builder's number map, which also leads back from a net to a name for messages.
 * The first step that fails ends the reading, with its reason in `error`.
 */
#include "simbench/netlist/netlist.hpp"

#include <array>
#include <unordered_map>

#include "platform/console/visible_text.hpp"
#include "platform/os/quoted.hpp"
#include "simbench/netlist/cell_types.hpp"
#include "simbench/netlist/clock_loops.hpp"
#include "simbench/netlist/connector_rules.hpp"
#include "simbench/netlist/output_pins.hpp"
#include "simbench/netlist/signal_order.hpp"
#include "simbench/netlist/source_place.hpp"
#include "simbench/netlist/synthesis.hpp"
#include "simbench/netlist/yosys_json.hpp"

namespace platform {
namespace {

// A constant bit as Yosys writes it.
const char* constant_text(const Bit& bit) {
  if (bit.kind == Bit::Kind::low) return "0";
  return bit.kind == Bit::Kind::high ? "1" : "x";
}

// A module turned into a Netlist: its nets numbered, its pins and cells connected.
class NetlistBuilder {
 public:
  // Only a reference to the module and a view of the design's name are kept, so both must outlive
  // the builder.
  NetlistBuilder(const Module& module, std::string_view design) : module_(module), design_(design) {
    netlist_.module = module.name;
  }

  void connect_pins(const std::vector<PinnedPort>& ports);
  bool connect_cells(std::string& error);
  void take_initial_values();
  std::string net_name(Net net) const;
  Netlist& netlist() { return netlist_; }
  const std::vector<TriStateBuffer>& tri_state_buffers() const { return buffers_; }
  // Where in the design flip-flop `index` comes from: Yosys's src attribute, or empty.
  const std::string& flop_source(std::size_t index) const { return flop_sources_[index]; }

 private:
  // Yosys numbers its nets from 2 on, as it likes; ours count up from 2 in the order seen.
  Net net_of_number(int64_t number) {
    // The net count is the next free number: Yosys's nets 7, 3, 7 become 2, 3, 2. A number already
    // in the map keeps its net, which is how two cells on the same wire meet.
    auto [it, added] = nets_.try_emplace(number, netlist_.net_count);
    if (added) ++netlist_.net_count;
    return it->second;
  }

  // x and z read 0 at a gate's input.
  Net net_of(const Bit& bit) {
    switch (bit.kind) {
      case Bit::Kind::net:
        return net_of_number(bit.net);
      case Bit::Kind::high:
        return kHigh;
      case Bit::Kind::low:
      case Bit::Kind::unknown:
        break;
    }
    // All constants share the two fixed nets kLow and kHigh and take no number of their own.
    return kLow;
  }

  const Bit* cell_bit(const ModuleCell& cell, const char* port, std::string& error) const;
  const Bit* driven_bit(const ModuleCell& cell, const char* port, std::string& error) const;
  bool connect_gate(const ModuleCell& cell, const GateForm& form, std::string& error);
  bool connect_flop(const ModuleCell& cell, FlipFlop flop, std::string& error);
  bool connect_tri_state(const ModuleCell& cell, std::string& error);
  bool connect_cell(const ModuleCell& cell, std::string& error);

  const Module& module_;
  std::string_view design_;  // the file the netlist was made from, for the refusals' command
  Netlist netlist_;
  std::vector<TriStateBuffer> buffers_;
  // Must stay parallel to netlist_.flip_flops; connect_flop appends to both together.
  std::vector<std::string> flop_sources_;  // by the flip-flop's index
  std::unordered_map<int64_t, Net> nets_;
};

void NetlistBuilder::connect_pins(const std::vector<PinnedPort>& ports) {
  for (const PinnedPort& pinned : ports) {
    const Bit& bit = pinned.port->bits[0];
    if (pinned.input) {
      // A constant, not a wire: nothing to read into. Yosys makes one of an input that the
      // design drives as well.
      if (bit.is_net())
        netlist_.inputs.push_back({pinned.pin, net_of(bit)});
      else
        netlist_.warnings.push_back(
            "Hinweis: " + pin_named(pinned.pin, pinned.port->name) +
            " ist ein Eingang, den der Entwurf zugleich treibt: Yosys legte ihn auf " +
            constant_text(bit) + ", die Schaltung liest den Pin nicht");
    } else {
      // An output Yosys left at x or z gets no net at all, where a gate's input would read 0.
      // Constant 0 and 1 become kLow and kHigh.
      const Net net = bit.kind == Bit::Kind::unknown ? kNoNet : net_of(bit);
      netlist_.outputs.push_back({pinned.pin, net, pinned.port->name});
    }
  }
}

// The one bit a cell's port connects, or nullptr with `error` set.
const Bit* NetlistBuilder::cell_bit(const ModuleCell& cell, const char* port,
                                    std::string& error) const {
  // More than one bit is refused like a missing port, since each cell handled here works on single
  // bits. The pointer returned leads into the module, so it stays valid while the module does.
  const auto it = cell.connections.find(port);
  if (it == cell.connections.end() || it->second.size() != 1) {
    error = "die Zelle " + in_quotes(cell.name) + " (" + visible_text(cell.type) +
            ") hat keinen Anschluss " + port + " mit einem Bit";
    return nullptr;
  }
  return &it->second[0];
}

// The bit of a cell's output: a net, never a constant.
const Bit* NetlistBuilder::driven_bit(const ModuleCell& cell, const char* port,
                                      std::string& error) const {
  const Bit* bit = cell_bit(cell, port, error);
  // A null passes straight through, so that cell_bit's own message about the missing port is kept.
  if (bit == nullptr || bit->is_net()) return bit;
  error = "die Zelle " + in_quotes(cell.name) + " treibt eine Konstante";
  return nullptr;
}

bool NetlistBuilder::connect_gate(const ModuleCell& cell, const GateForm& form,
                                  std::string& error) {
  // The order matches GateForm::inputs, which counts from the front: 1 takes A, 2 takes A and B, 3
  // adds the multiplexer's S. Inputs a gate lacks stay kNoNet, which the search for clock loops
  // skips.
  constexpr std::array<const char*, 3> kInputs = {"A", "B", "S"};
  std::array<Net, 3> in = {kNoNet, kNoNet, kNoNet};
  for (int i = 0; i < form.inputs; ++i) {
    const Bit* bit = cell_bit(cell, kInputs[i], error);
    if (bit == nullptr) return false;
    in[i] = net_of(*bit);
  }
  const Bit* y = driven_bit(cell, "Y", error);
  if (y == nullptr) return false;
  netlist_.gates.push_back({form.kind, net_of(*y), in[0], in[1], in[2]});
  return true;
}

bool NetlistBuilder::connect_flop(const ModuleCell& cell, FlipFlop flop, std::string& error) {
  // Each lookup runs only if the one before succeeded, so `error` names the first port missing and
  // nothing is connected from a null.
  const Bit* clock = cell_bit(cell, "C", error);
  const Bit* d = clock ? cell_bit(cell, "D", error) : nullptr;
  const Bit* q = d ? cell_bit(cell, "Q", error) : nullptr;
  if (q == nullptr) return false;
  flop.clock = net_of(*clock);
  flop.d = net_of(*d);
  if (flop.reset_kind != FlipFlop::Reset::none) {
    const Bit* reset = cell_bit(cell, "R", error);
    if (reset == nullptr) return false;
    flop.reset = net_of(*reset);
  }
  // Here the enable is still the mark flop_of_type set: kLow for a type with an enable, kNoNet for
  // one without. Only the first has a port E to look up.
  if (flop.enable != kNoNet) {
    const Bit* enable = cell_bit(cell, "E", error);
    if (enable == nullptr) return false;
    flop.enable = net_of(*enable);
  }
  // Q is looked up again, this time refusing a constant, so a missing R or E is reported before a
  // constant Q.
  q = driven_bit(cell, "Q", error);
  if (q == nullptr) return false;
  flop.q = net_of(*q);
  netlist_.flip_flops.push_back(flop);
  flop_sources_.push_back(cell.source);
  return true;
}

// Buffers go into a list of their own, not among the gates; read_netlist hands them to
// settle_output_pins. The source goes along with each one.
bool NetlistBuilder::connect_tri_state(const ModuleCell& cell, std::string& error) {
  const Bit* a = cell_bit(cell, "A", error);
  const Bit* enable = a ? cell_bit(cell, "E", error) : nullptr;
  const Bit* y = enable ? driven_bit(cell, "Y", error) : nullptr;
  if (y == nullptr) return false;
  buffers_.push_back({net_of(*a), net_of(*enable), net_of(*y), cell.source});
  return true;
}

bool NetlistBuilder::connect_cell(const ModuleCell& cell, std::string& error) {
  // Each lookup gives nothing for a type it doesn't know, so a cell falls through to the refusals
  // only when no kind matches. A latch gets its own message because the remedy lies in the
  // Verilog, not in the synthesis command.
  if (const auto gate = gate_of_type(cell.type)) return connect_gate(cell, *gate, error);
  if (const auto flop = flop_of_type(cell.type)) return connect_flop(cell, *flop, error);
  if (cell.type == kTriStateType) return connect_tri_state(cell, error);
  if (is_latch_type(cell.type))
    error =
        "`always @*` ohne Wert in jedem Zweig speichert (Latch) – jedem Signal in jedem Zweig "
        "einen Wert geben";
  else
    error = "Zellen vom Typ " + in_quotes(cell.type) +
            " kennt die simulierte Bank nicht – nur Gatter und D-Flipflops, wie " +
            synthesis_hint(design_) + " sie macht";
  return false;
}

// A refusal of a cell names where in the design it comes from, where Yosys says so.
bool NetlistBuilder::connect_cells(std::string& error) {
  for (const ModuleCell& cell : module_.cells)
    if (!connect_cell(cell, error)) {
      error = at_source_place(cell.source, error);
      return false;
    }
  return true;
}

// A wire's init attribute, most significant bit first, gives its flip-flops' power-on state.
void NetlistBuilder::take_initial_values() {
  std::unordered_map<Net, bool> initial;
  for (const ModuleNet& wire : module_.nets) {
    if (!wire.init) continue;
    const std::string& init = *wire.init;
    // bits runs from the least significant bit, init from the most, hence the mirrored index. For
    // init "10", bits[0] takes init[1], a 0, and bits[1] takes init[0], a 1. Bits beyond a shorter
    // init are left out, and an x counts as 0.
    for (std::size_t i = 0; i < wire.bits.size() && i < init.size(); ++i)
      if (wire.bits[i].is_net())
        initial[net_of_number(wire.bits[i].net)] = init[init.size() - 1 - i] == '1';
  }
  // A flip-flop whose output has no init keeps the value it was built with.
  for (FlipFlop& flop : netlist_.flip_flops)
    if (auto it = initial.find(flop.q); it != initial.end()) flop.initial = it->second;
}

// Searches every named net on each call, as the map only leads from Yosys's numbers to ours.
std::string NetlistBuilder::net_name(Net net) const {
  std::string name;
  for (const ModuleNet& wire : module_.nets) {
    for (std::size_t i = 0; i < wire.bits.size(); ++i) {
      if (!wire.bits[i].is_net()) continue;
      // find, not net_of_number: asking for a name must not give out new numbers.
      const auto it = nets_.find(wire.bits[i].net);
      if (it == nets_.end() || it->second != net) continue;
      const std::string here =
          wire.bits.size() > 1 ? wire.name + "[" + std::to_string(i) + "]" : wire.name;
      // A name the designer wrote wins over one Yosys made up.
      if (name.empty() || (!wire.name.starts_with("$") && name.starts_with("$"))) name = here;
    }
  }
  // Reached for a net without a name, and for the constants, which are never in the map.
  return name.empty() ? "?" : name;
}

}  // namespace

std::optional<Netlist> read_netlist(std::string_view json, const std::string& top,
                                    std::string& error, std::string_view design) {
  // The pinned ports and the builder both refer into this module, so it has to live until the
  // function returns.
  const auto module = read_yosys_json(json, top, error);
  if (!module) return std::nullopt;
  const auto pinned = pin_ports(*module, error);
  if (!pinned) return std::nullopt;
  NetlistBuilder builder(*module, design);
  builder.connect_pins(*pinned);
  if (!builder.connect_cells(error)) return std::nullopt;
  const NetNamer name_of = [&builder](Net net) { return builder.net_name(net); };
  if (!settle_output_pins(builder.netlist(), builder.tri_state_buffers(), name_of, error))
    return std::nullopt;
  if (!put_in_signal_order(builder.netlist(), name_of, error)) return std::nullopt;
  // The index serves both flip_flops and flop_source, so no step between connect_cells and here
  // may reorder or remove flip-flops.
  if (const auto looping = flip_flop_clocking_itself(builder.netlist())) {
    const Net q = builder.netlist().flip_flops[*looping].q;
    error = at_source_place(builder.flop_source(*looping),
                            "der Takt des Flipflops " + in_quotes(name_of(q)) +
                                " hängt von dessen eigenem Ausgang ab: eine Taktschleife, die "
                                "nicht zur Ruhe kommt – Takte nur von Eingängen oder von "
                                "Flipflops nehmen, die sie nicht selbst takten");
    return std::nullopt;
  }
  // Waits until the cells are connected, because the values are matched to flip-flops by the net
  // of their output.
  builder.take_initial_values();
  // netlist() returns a reference, so without the move the whole netlist would be copied. The
  // builder isn't used again after this.
  return std::move(builder.netlist());
}

}  // namespace platform
