// How kordane and mervolt talk to their circuits: what goes out for one exercise, what comes
// back, and how each program turns the reading into the answer it shows. The check decodes
// exactly as the program does, so a board passes the check only if the program shows right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/port/port_bus.hpp"
#include "platform/port/sim_bench.hpp"

namespace circuitcheck {

enum class Op { plus, minus };
char op_char(Op op);

struct Exercise {
  int a;
  int b;
  Op op;
};

// One exchange's reading: the status byte, the control byte and the idle byte above it
// (kordane reads the control register as a 16-bit word, so that byte counts for its sign).
struct Reading {
  uint8_t status = 0;
  uint8_t control = 0;
  uint8_t above_control = 0;
  bool operator==(const Reading&) const = default;
};

struct Wiring {
  const char* program;
  platform::Circuit healthy_circuit;  // the simulated bench's model of a good board
  int largest_operand;
  std::vector<int> answer_pins;  // the status and control pins the program decodes
  Reading (*read)(platform::PortBus& bus, uint16_t base);  // in the program's order
  std::string (*shown)(const Reading& reading);            // the circuit's answer on screen
  std::string (*expected)(const Exercise& exercise);       // the answer the program computes
};

const Wiring& kordane_wiring();
const Wiring& mervolt_wiring();

// Every exercise of a wiring: plus first, then minus; A outer, B inner.
std::vector<Exercise> exercises(const Wiring& wiring);

// The port base as both programs find it: the BIOS's LPT1 word.
uint16_t port_base(const platform::PortBus& bus);

// A to the low nibble and B to the high one of the data register, the operation to control
// bit 0 (1 for plus) with every other control bit 0: what both programs send.
void send(platform::PortBus& bus, uint16_t base, const Exercise& exercise);

// The level of a status or control pin (1, 10-17) that a reading shows, the port's
// inverters taken out.
bool pin_level(const Reading& reading, int pin);

}  // namespace circuitcheck
