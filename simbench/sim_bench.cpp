#include "simbench/sim_bench.hpp"

#include "platform/port/connector.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/os/clock.hpp"

namespace platform {

namespace {

constexpr int kFirstPin = 1;
constexpr int kLastPin = kLastSignalPin;
using connector::kControlInverted;
using connector::kControlPins;
using connector::kStatusInverted;
using connector::kStatusPins;
// Status bits 0..2 have no pin behind them and read high.
constexpr uint8_t kStatusUnused = 0x07;

using connector::bit;

bool valid_pin(int pin) {
  return pin >= kFirstPin && pin <= kLastPin;
}

}  // namespace

struct SimBench::Levels {
  std::array<bool, kLastPin + 1> pin{};  // index = DB-25 pin; 0 unused
};

SimBench::SimBench(Circuit circuit, std::function<uint64_t()> now_ms,
                   std::function<uint64_t()> now_us)
    : circuit_(circuit), now_ms_(std::move(now_ms)), now_us_(std::move(now_us)) {
  for (int pin = 0; pin <= kLastPin; ++pin)
    circuit_pin_of_[pin] = line_read_at_[pin] = pin;
}

void SimBench::plug_in(std::shared_ptr<const Netlist> netlist) {
  inputs_changing();
  netlist_circuit_ = std::make_unique<NetlistCircuit>(std::move(netlist));
  circuit_sees_inputs();  // the levels it is plugged in at: no edge yet
}

PluggedCircuit SimBench::plugged_in() const {
  if (!netlist_circuit_) return {circuit_, "", ""};
  const Netlist& netlist = netlist_circuit_->netlist();
  return {std::nullopt, netlist.module, netlist.file};
}

uint64_t SimBench::now_us() const {
  // Only the late and the restless pins follow the clock: without them, no one asks it.
  if (slow_us_.empty() && !any_oscillating_) return 0;
  return now_us_ ? now_us_() : monotonic_us();
}

SimBench::Levels SimBench::pc_drive() const {
  // What the PC puts on each connector pin. With the port reading, no one here drives the data
  // lines, so they float high; so do the status lines, which the PC only reads.
  const bool data_driven = (control_latch_ & kControlDataInput) == 0;
  Levels pc;
  for (int pin = kFirstPin; pin <= kLastPin; ++pin) {
    const connector::PinPlace place = connector::place_of(pin);
    pc.pin[pin] = true;
    if (place.reg == Reg::data) pc.pin[pin] = !data_driven || bit(data_latch_, place.bit);
    if (place.reg == Reg::control) pc.pin[pin] = bit(control_latch_ ^ kControlInverted, place.bit);
  }
  return pc;
}

// The circuit's inputs: what the PC and the faults put on the other end of each wire. A hold
// or an oscillation drives the connector's end, even of a status line, as the PC's outputs do.
CircuitInputs SimBench::circuit_inputs(const Levels& pc, uint64_t now_us) const {
  CircuitInputs in{0, false, now_ms_ ? now_ms_() : 0};
  for (int pin = kFirstPin; pin <= kLastPin; ++pin) {
    const auto held = forced_level(pin, now_us);
    const bool pc_drives = held || !connector::is_status_pin(pin);
    const bool level = held.value_or(pc.pin[pin]);
    in.pins[circuit_pin_of_[pin]] = pc_drives ? level != inverted_[pin] : level;
  }
  for (int i = 0; i < connector::kDataPinCount; ++i)
    if (in.pins[connector::kFirstDataPin + i]) in.data |= static_cast<uint8_t>(1 << i);
  in.pin1 = in.pins[1];
  return in;
}

// Every signal pin is a wire from the connector to the circuit; a swap with an input pin (1-9)
// crosses two of them, so that connector pin P reaches the circuit's pin Q. A wire carries what
// drives it: the PC at the connector's end of a data line, the circuit at its end of a status
// line, and either end of an open-collector control line pulling it low. Two outputs on one
// wire (a data pin crossed with a status pin) fight, and the low one wins, as a TTL output
// sinks far more than it sources; a wire that nothing drives floats high. Each end sees what
// the other end drives, not its own drive, so that a circuit reading the line it pulls has no
// loop to settle.
//
// Two answer pins (10-17) crossed exchange their whole lines as the PC reads them, a control
// line with the PC's own pull on it, and leave the circuit's inputs as they are: the answers
// come back on each other's pins, as a check's diagnosis knows crossed answers.
//
// An inverter on a wire turns round what reaches one end from the other, in each direction the
// wire is driven: the circuit sees the inverse of what the PC drives on a data line, the
// connector the inverse of what the circuit drives on a status line. An open-collector control
// line is driven both ways, so there it is an inverting buffer each way, as a bidirectional
// transceiver has, each fed only by its own end's drivers (two plain inverters back to back
// would latch): the circuit sees the inverse of the PC's drive, and the connector is low unless
// the circuit pulls its end low, or low where the PC pulls it.
SimBench::Levels SimBench::circuit_levels(uint64_t now_us) {
  const Levels pc = pc_drive();
  const CircuitInputs in = circuit_inputs(pc, now_us);
  CircuitOutputs out =
      netlist_circuit_ ? netlist_circuit_->evaluate(in.pins) : circuit_entry(circuit_).evaluate(in);

  // What the connector shows: the PC's own drive and what reaches it from the circuit's end.
  Levels l;
  for (int pin = kFirstPin; pin <= kLastPin; ++pin) {
    const int line = line_read_at_[pin];
    const int circuit_pin = circuit_pin_of_[line];
    bool reaching = true;
    if (connector::is_status_pin(circuit_pin)) reaching = out.level[circuit_pin] != inverted_[pin];
    if (connector::is_control_pin(circuit_pin))
      reaching = out.pulled[circuit_pin] == inverted_[pin];
    l.pin[pin] = pc.pin[line] && reaching;
  }
  if (inputs_ever_changed_)
    for (auto [pin, delay_us] : slow_us_)
      if (now_us - inputs_changed_us_ < delay_us) l.pin[pin] = slow_level_.at(pin);
  return l;
}

std::optional<bool> SimBench::forced_level(int pin, uint64_t now_us) const {
  if (oscillating_[pin]) return (now_us / kOscillationHalfPeriodUs) % 2 != 0;
  return held_[pin];
}

SimBench::Levels SimBench::levels_at(uint64_t now_us) {
  Levels l = circuit_levels(now_us);
  for (int pin = kFirstPin; pin <= kLastPin; ++pin)
    if (auto held = forced_level(pin, now_us)) l.pin[pin] = *held;
  return l;
}

SimBench::Levels SimBench::levels() {
  return levels_at(now_us());
}

// Called before the circuit's inputs change: a slow pin keeps the level it shows now until its
// delay has passed since this change.
void SimBench::inputs_changing() {
  if (slow_us_.empty()) return;
  const uint64_t now = now_us();
  const Levels before = circuit_levels(now);
  for (const auto& entry : slow_us_)
    slow_level_[entry.first] = before.pin[entry.first];
  inputs_changed_us_ = now;
  inputs_ever_changed_ = true;
}

uint8_t SimBench::read(Reg reg) {
  Levels l = levels();
  uint8_t value = 0;
  switch (reg) {
    case Reg::data:
      for (int i = 0; i < 8; ++i)
        value |= static_cast<uint8_t>(l.pin[2 + i] << i);
      return value;
    case Reg::status:
      for (int i = 0; i < std::ssize(kStatusPins); ++i) {
        value |= static_cast<uint8_t>(l.pin[kStatusPins[i]] << (3 + i));
      }
      return static_cast<uint8_t>((value | kStatusUnused) ^ kStatusInverted);
    case Reg::control:
      for (int i = 0; i < 4; ++i)
        value |= static_cast<uint8_t>(l.pin[kControlPins[i]] << i);
      return static_cast<uint8_t>(value ^ kControlInverted);
  }
  return kFloatingBus;
}

void SimBench::write(Reg reg, uint8_t value) {
  switch (reg) {
    case Reg::data:
      if (value != data_latch_) inputs_changing();
      data_latch_ = value;
      break;
    case Reg::control:
      // Bit 5 sets the data lines' direction; bits 4, 6 and 7 drive nothing on this port.
      if (value != control_latch_) inputs_changing();
      control_latch_ = value;
      break;
    case Reg::status:
      break;  // input lines: nothing to latch
  }
  circuit_sees_inputs();
}

// A circuit with flip-flops sees every write, so that a pulse written high and then low
// clocks it even when nothing reads between the two; one without has nothing to remember.
void SimBench::circuit_sees_inputs() {
  if (netlist_circuit_ && netlist_circuit_->remembers()) circuit_levels(now_us());
}

void SimBench::hold_pin(int pin, bool level) {
  if (!valid_pin(pin)) return;
  inputs_changing();
  held_[pin] = level;
  circuit_sees_inputs();
}

void SimBench::oscillate_pin(int pin) {
  if (!valid_pin(pin)) return;
  oscillating_[pin] = any_oscillating_ = true;
}

bool SimBench::slow_pin(int pin, int delay_ms) {
  if (!delayable(pin) || delay_ms < 0) return false;
  slow_us_[pin] = static_cast<uint64_t>(delay_ms) * 1000;
  return true;
}

bool SimBench::swap_pins(int p, int q) {
  if (!valid_pin(p) || !valid_pin(q) || p == q) return false;
  if (answer_pin(p) && answer_pin(q))
    std::swap(line_read_at_[p], line_read_at_[q]);
  else
    std::swap(circuit_pin_of_[p], circuit_pin_of_[q]);
  circuit_sees_inputs();
  return true;
}

bool SimBench::invert_pin(int pin) {
  if (!valid_pin(pin)) return false;
  inverted_[pin] = !inverted_[pin];
  circuit_sees_inputs();
  return true;
}

void SimBench::release_pin(int pin) {
  inputs_changing();
  if (valid_pin(pin)) held_[pin].reset();
  circuit_sees_inputs();
}

std::array<bool, kLastPin + 1> SimBench::circuit_sees() const {
  return circuit_inputs(pc_drive(), now_us()).pins;
}

bool SimBench::pin_level(int pin) {
  // Pins 18..25 are ground.
  if (!valid_pin(pin)) return false;
  return levels().pin[pin];
}

void SimBench::plant(const PlantedFaults& faults) {
  for (auto [pin, level] : faults.held)
    hold_pin(pin, level);
  for (auto [p, q] : faults.swaps)
    swap_pins(p, q);
  for (int pin : faults.oscillating)
    oscillate_pin(pin);
  for (auto [pin, delay_ms] : faults.slow)
    slow_pin(pin, delay_ms);
  for (int pin : faults.inverted)
    invert_pin(pin);
}

}  // namespace platform
