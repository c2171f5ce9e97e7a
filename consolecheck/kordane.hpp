// kordane, the console adder check: one line-oriented exchange with the 4-bit
// adder/subtractor on the parallel port, then the live port monitor.
#pragma once

#include <cstdint>

#include "platform/console/console.hpp"
#include "platform/port/port_bus.hpp"

namespace kordane {

// The program's whole state: the port base, the operands as typed and converted, what went
// to the port and what came back, and the computed answer. All 0 at start.
struct Check {
  Check(platform::Console& console, platform::PortBus& port_bus) : con(console), bus(port_bus) {}

  platform::Console& con;
  platform::PortBus& bus;

  int16_t port = 0;   // the LPT1 base from the BIOS data area
  int16_t ZA = 0;     // operand A: the key's code, then its digit value
  int16_t ZV = 0;     // the operation: the key's code, then 1 for '+' and 0 for '-'
  int16_t ZB = 0;     // operand B: the key's code, then its digit value
  int16_t ZSAB = 0;   // the data byte sent: B in the high nibble, A in the low one
  int16_t ZINVZ = 0;  // the circuit's sign from the control register; 0 means plus
  int16_t ZIN = 0;    // the circuit's 5-bit answer from the status register
  int16_t ZE = 0;     // the answer the program computes itself
};

// The exchange, from the prompts through the port monitor; returns the exit status 0.
int run(Check& k);
// The computed answer from ZA, ZV and ZB, printed at (25, 10); then waits for a key.
void holsim(Check& k);

}  // namespace kordane
