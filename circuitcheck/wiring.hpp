// What a program hands the whole-circuit check: how it talks to its circuit for one exercise
// (what goes out, what comes back, in its own order) and how it turns a reading into the
// answer its screen shows. Each program owns these; the check calls them and knows no program,
// so a board passes the check exactly when the program's screen shows the right answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/port/port_bus.hpp"
#include "simbench/sim_bench.hpp"

namespace circuitcheck {

enum class Op { plus, minus };
char op_char(Op op);

struct Exercise {
  int a;
  int b;
  Op op;
};

// One exchange's reading: the status byte, the control byte and the idle byte above it
// (a program that reads the control register as a 16-bit word sees that byte too).
struct Reading {
  uint8_t status = 0;
  uint8_t control = 0;
  uint8_t above_control = 0;
  bool operator==(const Reading&) const = default;
};

// An answer as the screen shows it, place by place as a student reads it (a sign place and a
// number place, say): each place holds what is drawn there, "" where nothing is.
struct Answer {
  std::vector<std::string> places;
  bool operator==(const Answer&) const = default;

  // The places side by side, each blank one as "_", so that "1_" (a one in the first place)
  // never reads like "_1"; "" when nothing at all is drawn.
  std::string text() const;
};

struct Wiring {
  const char* program;
  platform::Circuit healthy_circuit;  // the simulated bench's model of a good board
  int largest_operand;
  std::vector<int> answer_pins;  // the status and control pins the program decodes
  void (*send)(platform::PortBus& bus, uint16_t base, const Exercise& exercise);
  Reading (*read)(platform::PortBus& bus, uint16_t base);  // in the program's order
  Answer (*shown)(const Reading& reading);                 // the circuit's answer on screen
  Answer (*expected)(const Exercise& exercise);            // the answer the program draws
  // Whether a student comparing the two pictures sees the same answer.
  bool (*agrees)(const Answer& shown, const Answer& expected);

  bool answers_on(int pin) const;  // whether `pin` is one of answer_pins
};

// Every exercise of a wiring: plus first, then minus; A outer, B inner.
std::vector<Exercise> exercises(const Wiring& wiring);

// The port base as the programs find it: the BIOS's LPT1 word.
uint16_t port_base(const platform::PortBus& bus);

// The reads a program's own order is made of: the status register (the low byte of the word
// at base + 1), and the control register with the byte above it (the word at base + 2).
void read_status(platform::PortBus& bus, uint16_t base, Reading& reading);
void read_control(platform::PortBus& bus, uint16_t base, Reading& reading);

// The level of a status or control pin (1, 10-17) that a reading shows, the port's
// inverters taken out.
bool pin_level(const Reading& reading, int pin);

}  // namespace circuitcheck
