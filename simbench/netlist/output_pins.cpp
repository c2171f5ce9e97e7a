/*
 * Resolves each output of the netlist to the net it shows, the enable that gates it, or nothing.
 * settle_output_pins counts the drivers of every net, refuses each buffer that shares its net or
 * feeds logic, and only then rewrites the outputs, so a refusal leaves the netlist unchanged. The
 * buffers themselves do not enter the netlist: they live on as an output's net and enable.
 */
#include "simbench/netlist/output_pins.hpp"

#include "platform/console/visible_text.hpp"
#include "platform/os/quoted.hpp"
#include "platform/port/connector.hpp"
#include "simbench/netlist/source_place.hpp"

namespace platform {
namespace {

constexpr const char* kTriStateRule =
    " – die simulierte Bank nimmt einen Tri-State-Treiber nur allein vor einem Ausgang";

// What a pin reads that the circuit lets float: a status pin as a TTL input does, high; a
// control line the level the PC gives it.
std::string floating_reads(int pin) {
  return connector::is_status_pin(pin) ? "liest 1" : "hat den Pegel des PCs";
}

// Every net a gate, a flip-flop or a buffer reads.
std::vector<bool> read_nets(const Netlist& netlist, const std::vector<TriStateBuffer>& buffers) {
  std::vector<bool> read(netlist.net_count, false);
  auto mark = [&](Net net) {
    // An unused input is kNoNet, UINT32_MAX, which would index far past the end.
    if (net != kNoNet) read[net] = true;
  };
  for (const Gate& gate : netlist.gates)
    for (Net in : {gate.a, gate.b, gate.s})
      mark(in);
  for (const FlipFlop& flop : netlist.flip_flops)
    for (Net in : {flop.clock, flop.d, flop.reset, flop.enable})
      mark(in);
  for (const TriStateBuffer& buffer : buffers) {
    mark(buffer.a);
    mark(buffer.enable);
  }
  return read;
}

}  // namespace

std::string pin_named(int pin, std::string_view port) {
  return "Pin " + std::to_string(pin) + " (" + visible_text(port) + ")";
}

bool settle_output_pins(Netlist& netlist, const std::vector<TriStateBuffer>& buffers,
                        const NetNamer& name_of, std::string& error) {
  // driven_nets knows nothing of the buffers, so they are added below: a gate and a buffer on net
  // 7 count 2.
  std::vector<int> drivers(netlist.net_count, 0);
  for (Net net : driven_nets(netlist))
    ++drivers[net];
  // A second buffer on the same net overwrites the first, but its count of 2 is refused before
  // this table is used.
  std::vector<const TriStateBuffer*> buffer_on(netlist.net_count, nullptr);
  for (const TriStateBuffer& buffer : buffers) {
    ++drivers[buffer.y];
    buffer_on[buffer.y] = &buffer;
  }
  const std::vector<bool> read = read_nets(netlist, buffers);
  for (const TriStateBuffer& buffer : buffers) {
    const std::string net = in_quotes(name_of(buffer.y));
    if (drivers[buffer.y] > 1) {
      error = at_source_place(buffer.source, "das Netz " + net +
                                                 " hat mehrere Treiber, darunter einen "
                                                 "Tri-State-Treiber (ein Bus)" +
                                                 kTriStateRule);
      return false;
    }
    // Gates work on 0 and 1 only, so a floating net has no level to hand on. A buffer behind
    // another buffer is refused here too.
    if (read[buffer.y]) {
      error = at_source_place(
          buffer.source, "der Tri-State-Treiber am Netz " + net + " treibt Logik" + kTriStateRule);
      return false;
    }
  }
  for (PinOutput& output : netlist.outputs) {
    const std::string pin = pin_named(output.pin, output.port);
    if (output.net != kNoNet && buffer_on[output.net] != nullptr) {
      const TriStateBuffer& buffer = *buffer_on[output.net];
      // With a 5, enable 6 and y 7, an output on net 7 becomes net 5 with enable 6.
      output.net = buffer.a;
      output.enable = buffer.enable;
      netlist.warnings.push_back("Hinweis: " + pin +
                                 " ist ein Tri-State-Ausgang: ohne Freigabe bleibt er offen (" +
                                 floating_reads(output.pin) + ")");
      continue;
    }
    // Nets 0 and 1 are constants without a driver and must stay. The kNoNet test has to come
    // before the index.
    if (output.net > kHigh && output.net != kNoNet && drivers[output.net] == 0) output.net = kNoNet;
    if (output.net == kNoNet)
      netlist.warnings.push_back("Hinweis: " + pin +
                                 " wird von nichts getrieben und bleibt offen (" +
                                 floating_reads(output.pin) + ")");
  }
  return true;
}

}  // namespace platform
