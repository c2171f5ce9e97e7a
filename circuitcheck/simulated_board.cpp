#include "circuitcheck/simulated_board.hpp"

#include "platform/port/bios.hpp"

namespace circuitcheck {
namespace {

constexpr uint16_t kBase = platform::SimBench::kBase;

// The simulated bench behind a bus at LPT1, as the programs find a port.
struct SimulatedPort {
  explicit SimulatedPort(platform::Circuit circuit) : sim(circuit, nullptr) {}
  static platform::BiosPorts lpt1() {
    platform::BiosPorts ports;
    ports.lpt1 = kBase;
    return ports;
  }
  platform::SimBench sim;
  platform::BiosMemory bios{lpt1()};
  platform::PortBus bus{sim, kBase, bios};
};

}  // namespace

std::string input_role(const Wiring& wiring, int pin) {
  const auto level_after = [&](const Exercise& e) {
    SimulatedPort port(platform::Circuit::none);
    wiring.send(port.bus, kBase, e);
    return port.sim.pin_level(pin);
  };
  const bool at_rest = level_after({0, 0, Op::plus});
  if (level_after({0, 0, Op::minus}) != at_rest) return " (Rechenart)";
  for (int bit = 0; (1 << bit) <= wiring.largest_operand; ++bit) {
    if (level_after({1 << bit, 0, Op::plus}) != at_rest)
      return " (A, Bit " + std::to_string(bit) + ")";
    if (level_after({0, 1 << bit, Op::plus}) != at_rest)
      return " (B, Bit " + std::to_string(bit) + ")";
  }
  return "";
}

std::string BoardFault::describe(const Wiring& wiring) const {
  switch (kind) {
    case Kind::healthy:
      return "kein Fehler";
    case Kind::stuck:
      return "Pin " + std::to_string(pin) + input_role(wiring, pin) + " hängt auf " +
             (level ? "1" : "0");
    case Kind::swapped:
      return "Pins " + std::to_string(pin) + " und " + std::to_string(other) + " vertauscht";
    case Kind::no_circuit:
      return "keine Schaltung angeschlossen";
  }
  return "";
}

Reading exchange(platform::PortBus& bus, uint16_t base, const Wiring& wiring,
                 const Exercise& exercise) {
  wiring.send(bus, base, exercise);
  return wiring.read(bus, base);
}

std::vector<Reading> simulate_board(const Wiring& wiring, const BoardFault& fault,
                                    const std::vector<Exercise>& exercises) {
  using Kind = BoardFault::Kind;
  SimulatedPort port(fault.kind == Kind::no_circuit ? platform::Circuit::none
                                                    : wiring.healthy_circuit);
  if (fault.kind == Kind::stuck) port.sim.hold_pin(fault.pin, fault.level);
  if (fault.kind == Kind::swapped) port.sim.swap_pins(fault.pin, fault.other);
  std::vector<Reading> readings;
  readings.reserve(exercises.size());
  for (const Exercise& e : exercises)
    readings.push_back(exchange(port.bus, kBase, wiring, e));
  return readings;
}

}  // namespace circuitcheck
