// mervolt, the adder trainer: its program-wide state and the procedures of its exercise,
// each over that state.
#pragma once

#include <cstdint>

#include "platform/console/console.hpp"
#include "platform/port/port_bus.hpp"

namespace mervolt {

struct Trainer {
  Trainer(platform::Console& console, platform::PortBus& port_bus) : con(console), bus(port_bus) {}

  platform::Console& con;
  platform::PortBus& bus;

  int16_t port = 0;  // the LPT1 base, read again at every exercise start
  int16_t ZA = 0;    // digit A
  int16_t ZB = 0;    // digit B
  int16_t ZV = 0;    // the operation's sign code: 0 minus, 2 plus
  int16_t ZZ = 0;    // the digit shown while an operand is entered
  int16_t d = 0;     // the last key read; in holsim the x of the answer's sign glyph
  int16_t tc = 0, bg = 0;
  int16_t ZE = 0;  // the answer: the circuit's 5-bit reading, then the computed units digit
  int16_t ZN = 0;  // the answer's sign code
  int16_t ZS = 0;  // the byte last sent to the data register
};

// Thrown by an entry after F1 has shown the port monitor: the exercise is given up and the
// exercise loop starts a new one.
struct ExerciseAbandoned {};

// The exercise loop and the entries (exercise.cpp). run() is the program; it returns its exit
// status, 0, after Esc at the end prompt and one showing of the port monitor.
int run(Trainer& t);
void def(Trainer& t);
void info(Trainer& t);
int16_t tein_ZZ(Trainer& t, int16_t kor);
void vzr(Trainer& t);
// One key for the entries: an extended key's 0 is dropped and its second code taken.
int taste(Trainer& t);

// The large glyphs, 3 cells by 6 rows of block characters (glyphs.cpp). Both leave the
// cursor at (40, 25).
void zahlen(platform::Console& con, int16_t bin, int16_t x, int16_t y);
void vzeichen(platform::Console& con, int16_t vz, int16_t x, int16_t y);

// The exchange with the circuit and the computed answer (exchange.cpp).
void senden(Trainer& t, uint8_t a, uint8_t b);
void holen(Trainer& t);
void holsim(Trainer& t, uint8_t a, uint8_t b);

}  // namespace mervolt
