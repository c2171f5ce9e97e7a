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
    : circuit_(circuit), now_ms_(std::move(now_ms)), now_us_(std::move(now_us)) {}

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
  return now_us_ ? now_us_() : monotonic_us();
}

SimBench::Levels SimBench::circuit_levels(uint64_t now_us) {
  Levels l;
  const bool oscillation_high = (now_us / kOscillationHalfPeriodUs) % 2 != 0;
  // A hold, then an oscillation, has the last word on a pin.
  auto force = [&](int pin, bool& level) {
    if (auto it = held_.find(pin); it != held_.end()) level = it->second;
    if (std::find(oscillating_.begin(), oscillating_.end(), pin) != oscillating_.end())
      level = oscillation_high;
  };

  // The circuit's inputs: every line as the PC and the faults make it. With the port reading,
  // no circuit here drives the data lines, so they float high; so do the status lines.
  const bool data_driven = (control_latch_ & kControlDataInput) == 0;
  CircuitInputs in{0, false, now_ms_ ? now_ms_() : 0};
  for (int i = 0; i < 8; ++i) {
    int pin = 2 + i;
    bool level = !data_driven || bit(data_latch_, i);
    force(pin, level);
    l.pin[pin] = level;
    in.pins[pin] = level;
    if (level) in.data |= static_cast<uint8_t>(1 << i);
  }
  for (int i = 0; i < 4; ++i) {
    in.pins[kControlPins[i]] = bit(control_latch_ ^ kControlInverted, i);
    force(kControlPins[i], in.pins[kControlPins[i]]);
  }
  for (int pin : kStatusPins) {
    in.pins[pin] = true;
    force(pin, in.pins[pin]);
  }
  in.pin1 = in.pins[1];

  CircuitOutputs out =
      netlist_circuit_ ? netlist_circuit_->evaluate(in.pins) : circuit_entry(circuit_).evaluate(in);

  for (int pin : kStatusPins)
    l.pin[pin] = out.level[pin];
  // Open collector: a control line is low if either the port or the circuit sinks it.
  for (int i = 0; i < 4; ++i) {
    int pin = kControlPins[i];
    bool latch_level = bit(control_latch_ ^ kControlInverted, i);
    l.pin[pin] = latch_level && !out.pulled[pin];
  }
  for (auto [p, q] : swapped_)
    std::swap(l.pin[p], l.pin[q]);
  if (inputs_ever_changed_)
    for (auto [pin, delay_us] : slow_us_)
      if (now_us - inputs_changed_us_ < delay_us) l.pin[pin] = slow_level_.at(pin);
  return l;
}

SimBench::Levels SimBench::levels_at(uint64_t now_us) {
  Levels l = circuit_levels(now_us);
  const bool oscillation_high = (now_us / kOscillationHalfPeriodUs) % 2 != 0;
  auto force = [&](int pin) {
    if (auto it = held_.find(pin); it != held_.end()) l.pin[pin] = it->second;
    if (std::find(oscillating_.begin(), oscillating_.end(), pin) != oscillating_.end())
      l.pin[pin] = oscillation_high;
  };
  for (int pin : kStatusPins)
    force(pin);
  for (int pin : kControlPins)
    force(pin);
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
  if (valid_pin(pin)) oscillating_.push_back(pin);
}

bool SimBench::slow_pin(int pin, int delay_ms) {
  if (!delayable(pin) || delay_ms < 0) return false;
  slow_us_[pin] = static_cast<uint64_t>(delay_ms) * 1000;
  return true;
}

bool SimBench::swap_pins(int p, int q) {
  if (!swappable(p) || !swappable(q) || p == q) return false;
  swapped_.emplace_back(p, q);
  return true;
}

void SimBench::release_pin(int pin) {
  inputs_changing();
  held_.erase(pin);
  circuit_sees_inputs();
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
}

}  // namespace platform
