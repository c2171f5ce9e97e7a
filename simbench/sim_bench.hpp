// The simulated bench: a parallel port with one circuit plugged in, so every program runs and
// answers on a machine without the hardware, and tests can set pin levels exactly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/port/port_backend.hpp"
#include "simbench/circuits.hpp"
#include "simbench/fault_spec.hpp"
#include "simbench/netlist/netlist_circuit.hpp"

namespace platform {

// What is plugged into the bench: one of the built-in circuits, or a netlist of one's own.
struct PluggedCircuit {
  std::optional<Circuit> built_in;  // empty while a netlist is plugged in
  std::string module;               // the netlist's module, else empty
  std::string file;                 // the file the netlist came from, as the user named it
};

class SimBench : public PortBackend {
 public:
  static constexpr uint16_t kBase = 0x378;

  // An oscillating pin changes its level this often, as a floating input or a ringing gate
  // might: well within a millisecond, so that only reading again and again sees it.
  static constexpr uint64_t kOscillationHalfPeriodUs = 100;

  // `now_ms` is the console's clock; a circuit that changes by itself (speed) follows it.
  // `now_us` is the clock of the pins that are late or restless (--fault PIN=slow:MS and
  // PIN=osc), fine enough for reads a few microseconds apart; empty: the suite's monotonic
  // clock, which the programs' own clocks count on too.
  SimBench(Circuit circuit, std::function<uint64_t()> now_ms,
           std::function<uint64_t()> now_us = nullptr);

  // Plugs in a circuit of one's own in place of the built-in one, its flip-flops at their
  // power-on state.
  void plug_in(std::shared_ptr<const Netlist> netlist);
  PluggedCircuit plugged_in() const;

  uint8_t read(Reg reg) override;
  void write(Reg reg, uint8_t value) override;

  // Holds DB-25 signal pin 1..17 at a level whatever the latches and the circuit do
  // (--fault, and the tests' way of setting levels).
  void hold_pin(int pin, bool level);
  void release_pin(int pin);
  // Crosses the wires of two different signal pins 1..17: connector pin P reaches the
  // circuit's pin Q and connector pin Q its pin P, so the circuit sees at each input what the
  // PC drives on the other, and the connector shows at each answer pin what the circuit drives
  // on the other. Two answer pins (10-17) exchange their whole lines as the PC reads them, the
  // circuit's inputs untouched. False, and nothing changed, for any other pair.
  bool swap_pins(int p, int q);
  // The pins the circuit answers on, 10-17 (the control lines among them both ways).
  static bool answer_pin(int pin) { return pin >= 10 && pin <= kLastSignalPin; }
  // Puts an inverter too many into the wire of connector pin 1..17: the circuit sees the
  // inverse of what the PC drives there, the connector the inverse of what the circuit drives
  // (both ways on a control line). A second one on the same wire takes it out again. False,
  // and nothing changed, for another pin.
  bool invert_pin(int pin);
  // Lets signal pin 1..17 toggle by itself every kOscillationHalfPeriodUs, whatever drives it.
  void oscillate_pin(int pin);
  // Lets answer pin 10-17 follow the circuit only `delay_ms` after the circuit's inputs last
  // changed; until then it keeps the level it had. False, and nothing changed, for another pin.
  bool slow_pin(int pin, int delay_ms);
  static bool delayable(int pin) { return answer_pin(pin); }
  // Every fault of the list, as --fault plants them.
  void plant(const PlantedFaults& faults);

  // The electrical level of signal pin 1..17 as it is now. Not const: a look at the pins is
  // the circuit seeing its inputs, and a flip-flop takes an edge it sees there.
  bool pin_level(int pin);
  // The levels the circuit sees at its own pins 1..17 (index = pin; 0 unused), the crossed and
  // inverted wires between it and the connector taken into account.
  std::array<bool, kLastSignalPin + 1> circuit_sees() const;
  uint8_t data_latch() const { return data_latch_; }
  uint8_t control_latch() const { return control_latch_; }

 private:
  struct Levels;
  Levels levels();
  Levels pc_drive() const;
  CircuitInputs circuit_inputs(const Levels& pc, uint64_t now_us) const;
  Levels levels_at(uint64_t now_us);
  // What the circuit puts on the pins now, the slow pins as late as they are, before the
  // holds and oscillations on the answer pins. A netlist's flip-flops clock on the edges
  // their clocks show since the last time.
  Levels circuit_levels(uint64_t now_us);
  void inputs_changing();
  void circuit_sees_inputs();
  uint64_t now_us() const;
  // The level a hold or an oscillation forces on connector pin `pin`, if any.
  std::optional<bool> forced_level(int pin, uint64_t now_us) const;

  Circuit circuit_;
  std::unique_ptr<NetlistCircuit> netlist_circuit_;  // in place of circuit_ when plugged in
  std::function<uint64_t()> now_ms_;
  std::function<uint64_t()> now_us_;
  uint8_t data_latch_ = 0x00;     // power-on
  uint8_t control_latch_ = 0x04;  // power-on: every control line released high
  // By connector pin; 0 unused. Arrays, as every look at the pins asks each pin.
  std::array<std::optional<bool>, kLastSignalPin + 1> held_{};
  // The circuit's pin that each connector pin is wired to; index = DB-25 pin, 0 unused.
  std::array<int, kLastSignalPin + 1> circuit_pin_of_{};
  // The line each connector pin reads, where two answer pins are crossed.
  std::array<int, kLastSignalPin + 1> line_read_at_{};
  std::array<bool, kLastSignalPin + 1> inverted_{};  // by connector pin
  std::array<bool, kLastSignalPin + 1> oscillating_{};
  bool any_oscillating_ = false;
  std::map<int, uint64_t> slow_us_;  // pin, its delay
  std::map<int, bool> slow_level_;   // the level a slow pin keeps until it follows
  uint64_t inputs_changed_us_ = 0;
  bool inputs_ever_changed_ = false;
};

}  // namespace platform
