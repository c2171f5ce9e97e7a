#include "circuitcheck/simulated_board.hpp"

#include "platform/port/bios.hpp"

namespace circuitcheck {
namespace {

// What an input pin carries on both programs' wiring.
std::string input_role(int pin) {
  if (pin == 1) return " (Rechenart)";
  if (pin >= 2 && pin <= 5) return " (A, Bit " + std::to_string(pin - 2) + ")";
  if (pin >= 6 && pin <= 9) return " (B, Bit " + std::to_string(pin - 6) + ")";
  return "";
}

}  // namespace

std::string BoardFault::describe() const {
  switch (kind) {
    case Kind::healthy:
      return "kein Fehler";
    case Kind::stuck:
      return "Pin " + std::to_string(pin) + input_role(pin) + " hängt auf " + (level ? "1" : "0");
    case Kind::swapped:
      return "Pins " + std::to_string(pin) + " und " + std::to_string(other) + " vertauscht";
    case Kind::no_circuit:
      return "keine Schaltung angeschlossen";
  }
  return "";
}

Reading exchange(platform::PortBus& bus, uint16_t base, const Wiring& wiring,
                 const Exercise& exercise, int settle_ms, const std::function<void(int)>& wait) {
  send(bus, base, exercise);
  if (wait) wait(settle_ms);
  return wiring.read(bus, base);
}

std::vector<Reading> simulate_board(const Wiring& wiring, const BoardFault& fault,
                                    const std::vector<Exercise>& exercises) {
  using Kind = BoardFault::Kind;
  platform::SimBench sim(
      fault.kind == Kind::no_circuit ? platform::Circuit::none : wiring.healthy_circuit, nullptr);
  if (fault.kind == Kind::stuck) sim.hold_pin(fault.pin, fault.level);
  if (fault.kind == Kind::swapped) sim.swap_pins(fault.pin, fault.other);
  platform::BiosPorts ports;
  ports.lpt1 = platform::SimBench::kBase;
  const platform::BiosMemory bios(ports);
  platform::PortBus bus(sim, platform::SimBench::kBase, bios);
  std::vector<Reading> readings;
  readings.reserve(exercises.size());
  for (const Exercise& e : exercises)
    readings.push_back(exchange(bus, platform::SimBench::kBase, wiring, e, 0, nullptr));
  return readings;
}

}  // namespace circuitcheck
