/*
 * Plays exercises on a simulated bench at LPT1, with or without a fault, and reports both what is
 * read back and which exercise reached the circuit. A SimulatedBoard applies its fault to the
 * bench once, on construction, and keeps that bench for its later exchanges. To name what the
 * circuit saw, the code first learns what pins 1 to 9 carry by sending probe exercises to an empty
 * bench, then decodes the pin levels against that table. The German fault descriptions take their
 * pin roles from the same table.
 */
#include "circuitcheck/simulated_board.hpp"

#include "circuitcheck/kept_per_wiring.hpp"
#include "platform/port/bios.hpp"

namespace circuitcheck {
namespace {

constexpr uint16_t kBase = platform::SimBench::kBase;
constexpr int kLastInputPin = 9;

// The BIOS data area with the bench at LPT1, as the programs find a port. One for all the
// simulated ports: the image is a megabyte, and a diagnosis makes hundreds of ports.
const platform::BiosMemory& lpt1_bios() {
  static const platform::BiosMemory bios{platform::BiosPorts{.lpt1 = kBase}};
  return bios;
}

// The simulated bench behind a bus at LPT1.
struct SimulatedPort {
  explicit SimulatedPort(platform::Circuit circuit) : sim(circuit, nullptr) {}
  platform::SimBench sim;
  // Members are initialised in the order of their declaration and the bus is built from sim, so
  // sim has to stay above it.
  platform::PortBus bus{sim, kBase, lpt1_bios()};
};

// Finds each role by comparison: a pin carries whatever change of exercise moves it away from its
// level for 0 + 0. Comparing with that level, not with high, treats lines that rest high or low
// alike.
std::array<InputRole, 10> find_input_roles(const Wiring& wiring) {
  using Carries = InputRole::Carries;
  std::array<InputRole, 10> roles{};
  for (int pin = 1; pin <= kLastInputPin; ++pin) {
    const auto level_after = [&](const Exercise& e) {
      // Each probe gets a fresh, empty bench, so neither a circuit's answer nor levels left by the
      // previous probe can enter the comparison.
      SimulatedPort port(platform::Circuit::none);
      wiring.send(port.bus, kBase, e);
      return port.sim.circuit_sees()[static_cast<std::size_t>(pin)];
    };
    InputRole& role = roles[static_cast<std::size_t>(pin)];
    role.at_rest = level_after({0, 0, Op::plus});
    // The operation is tested first and ends the search, so a pin that moves with it is never
    // taken for an operand bit.
    if (level_after({0, 0, Op::minus}) != role.at_rest) {
      role.carries = Carries::operation;
      continue;
    }
    // Sets one operand bit at a time, up to largest_operand: with 9 the probes are 1, 2, 4 and 8.
    // The first bit that moves the pin wins, A before B.
    for (int bit = 0; (1 << bit) <= wiring.largest_operand; ++bit) {
      role.bit = bit;
      if (level_after({1 << bit, 0, Op::plus}) != role.at_rest)
        role.carries = Carries::a;
      else if (level_after({0, 1 << bit, Op::plus}) != role.at_rest)
        role.carries = Carries::b;
      if (role.carries != Carries::nothing) break;
    }
    // The loop leaves the last bit it tried in role.bit, so a pin that nothing moved is set back
    // to 0.
    if (role.carries == Carries::nothing) role.bit = 0;
  }
  return roles;
}

// The exercise the circuit is given: each input pin's level as the circuit sees it, read by
// its role.
Exercise seen_exercise(const Wiring& wiring, const platform::SimBench& sim) {
  using Carries = InputRole::Carries;
  Exercise seen{0, 0, Op::plus};
  const std::array<InputRole, 10>& roles = input_roles(wiring);
  const auto levels = sim.circuit_sees();
  for (std::size_t pin = 1; pin <= kLastInputPin; ++pin) {
    const InputRole& role = roles[pin];
    // A pin at its rest level adds nothing, so the result starts as 0 + 0. With the wires of A's
    // bits 0 and 1 crossed, a sent 1 + 0 moves the pin of bit 1 and is seen as 2 + 0.
    if (levels[pin] == role.at_rest) continue;
    if (role.carries == Carries::operation) seen.op = Op::minus;
    if (role.carries == Carries::a) seen.a |= 1 << role.bit;
    if (role.carries == Carries::b) seen.b |= 1 << role.bit;
  }
  return seen;
}

// "Pin 3 (A, Bit 1)", "Pin 12".
std::string pin_named(const Wiring& wiring, int pin) {
  return "Pin " + std::to_string(pin) + input_role(wiring, pin);
}

}  // namespace

std::string InputRole::words() const {
  switch (carries) {
    case Carries::nothing:
      return "";
    case Carries::operation:
      return "Rechenart";
    case Carries::a:
      return "A, Bit " + std::to_string(bit);
    case Carries::b:
      return "B, Bit " + std::to_string(bit);
  }
  return "";
}

std::string InputRole::text() const {
  const std::string named = words();
  return named.empty() ? "" : " (" + named + ")";
}

const std::array<InputRole, 10>& input_roles(const Wiring& wiring) {
  return kept_per_wiring<std::array<InputRole, 10>>(wiring, find_input_roles);
}

std::string input_role(const Wiring& wiring, int pin) {
  // The array has no entry for pins from 10 up; they get an empty role here instead of indexing
  // past its end.
  if (pin < 1 || pin > kLastInputPin) return "";
  return input_roles(wiring)[static_cast<std::size_t>(pin)].text();
}

std::string BoardFault::describe(const Wiring& wiring) const {
  switch (kind) {
    case Kind::healthy:
      return "kein Fehler";
    case Kind::stuck: {
      // An answer line left open reads high, as the port pulls it up.
      const char* open = level && wiring.answers_on(pin) ? " (offen?)" : "";
      return pin_named(wiring, pin) + " hängt auf " + (level ? "1" : "0") + open;
    }
    case Kind::inverted:
      return pin_named(wiring, pin) + " invertiert (Inverter zu viel oder zu wenig?)";
    case Kind::swapped:
      // The short plural form needs both pins to be without a role. If only one has a role, both
      // are still named singly: "Pin 3 (A, Bit 1) und Pin 12 vertauscht".
      if (input_role(wiring, pin).empty() && input_role(wiring, other).empty())
        return "Pins " + std::to_string(pin) + " und " + std::to_string(other) + " vertauscht";
      return pin_named(wiring, pin) + " und " + pin_named(wiring, other) + " vertauscht";
    case Kind::no_circuit:
      return "keine Schaltung angeschlossen";
  }
  return "";
}

const char* BoardFault::kind_name() const {
  switch (kind) {
    case Kind::healthy:
      return "healthy";
    case Kind::stuck:
      return "stuck";
    case Kind::inverted:
      return "inverted";
    case Kind::swapped:
      return "crossed";
    case Kind::no_circuit:
      return "no_circuit";
  }
  return "";
}

std::vector<int> BoardFault::pins() const {
  switch (kind) {
    case Kind::stuck:
    case Kind::inverted:
      return {pin};
    case Kind::swapped:
      return {pin, other};
    case Kind::healthy:
    case Kind::no_circuit:
      break;
  }
  return {};
}

Reading exchange(platform::PortBus& bus, uint16_t base, const Wiring& wiring,
                 const Exercise& exercise) {
  wiring.send(bus, base, exercise);
  return wiring.read(bus, base);
}

struct SimulatedBoard::Port : SimulatedPort {
  using SimulatedPort::SimulatedPort;
};

// Only a reference to the wiring is kept, so the wiring must outlive the board. For no_circuit the
// fault lies in the choice of circuit, and none of the three tests below applies.
SimulatedBoard::SimulatedBoard(const Wiring& wiring, const BoardFault& fault)
    : wiring_(wiring),
      port_(std::make_unique<Port>(fault.kind == BoardFault::Kind::no_circuit
                                       ? platform::Circuit::none
                                       : wiring.healthy_circuit)) {
  using Kind = BoardFault::Kind;
  if (fault.kind == Kind::stuck) port_->sim.hold_pin(fault.pin, fault.level);
  if (fault.kind == Kind::inverted) port_->sim.invert_pin(fault.pin);
  if (fault.kind == Kind::swapped) port_->sim.swap_pins(fault.pin, fault.other);
}

// Defaulted here because unique_ptr can delete a Port only where that type is complete, which it
// is not in the header.
SimulatedBoard::~SimulatedBoard() = default;

BoardReading SimulatedBoard::exchange(const Exercise& exercise) {
  // The qualified name is needed: inside the class, plain exchange finds this member and not the
  // free function.
  const Reading reading = circuitcheck::exchange(port_->bus, kBase, wiring_, exercise);
  return {reading, seen_exercise(wiring_, port_->sim)};
}

std::vector<BoardReading> simulate_board(const Wiring& wiring, const BoardFault& fault,
                                         const std::vector<Exercise>& exercises) {
  SimulatedBoard board(wiring, fault);
  std::vector<BoardReading> readings;
  readings.reserve(exercises.size());
  for (const Exercise& e : exercises)
    readings.push_back(board.exchange(e));
  return readings;
}

bool among_exercises(const Wiring& wiring, const Exercise& seen) {
  // The operation needs no test, as both belong to the check. With largest_operand 9 and A's bits
  // 0 and 1 crossed, a sent 9 (1001) arrives as 10 (1010) and falls outside.
  return seen.a >= 0 && seen.a <= wiring.largest_operand && seen.b >= 0 &&
         seen.b <= wiring.largest_operand;
}

}  // namespace circuitcheck
