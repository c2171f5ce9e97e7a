// The DB-25 connector of a parallel port: which register bit each signal pin is, and which
// lines the port's hardware inverts between register and pin. One map for the simulated
// bench, the pin recorder and the circuit check.
#pragma once

#include <array>
#include <cstdint>

#include "platform/port/port_backend.hpp"

namespace platform::connector {

inline constexpr int kFirstDataPin = 2;  // data bits 0..7 are pins 2..9, not inverted
inline constexpr int kDataPinCount = 8;
inline constexpr int kLastSignalPin = 17;  // the signal pins are 1..17
inline constexpr int kLastPin = 25;        // 18..25 are ground
// The status register's bits 3..7, lowest first; bit 7 (Busy) is inverted.
inline constexpr std::array<int, 5> kStatusPins = {15, 13, 12, 10, 11};
inline constexpr int kFirstStatusBit = 3;
inline constexpr uint8_t kStatusInverted = 0x80;
// The control register's bits 0..3, lowest first; bits 0, 1 and 3 are inverted.
inline constexpr std::array<int, 4> kControlPins = {1, 14, 16, 17};
inline constexpr uint8_t kControlInverted = 0x0B;

// Bit n of a register's value.
constexpr bool bit(unsigned value, int n) {
  return ((value >> n) & 1) != 0;
}

// The lines the PC drives: the data pins 2..9.
constexpr bool is_data_pin(int pin) {
  return pin >= kFirstDataPin && pin < kFirstDataPin + kDataPinCount;
}

// The open-collector lines: either end may pull them low, so a circuit may read and drive one.
constexpr bool is_control_pin(int pin) {
  for (int control : kControlPins)
    if (control == pin) return true;
  return false;
}

// The lines a circuit answers on and the PC only reads.
constexpr bool is_status_pin(int pin) {
  for (int status : kStatusPins)
    if (status == pin) return true;
  return false;
}

// Where a signal pin 1..17 is in the registers.
struct PinPlace {
  Reg reg;
  int bit;
  bool inverted;
};

constexpr PinPlace place_of(int pin) {
  for (int i = 0; i < static_cast<int>(kStatusPins.size()); ++i)
    if (kStatusPins[i] == pin)
      return {Reg::status, kFirstStatusBit + i, bit(kStatusInverted, kFirstStatusBit + i)};
  for (int i = 0; i < static_cast<int>(kControlPins.size()); ++i)
    if (kControlPins[i] == pin) return {Reg::control, i, bit(kControlInverted, i)};
  return {Reg::data, pin - kFirstDataPin, false};
}

// The level on `pin` that the value of its register stands for, the inversion undone.
constexpr bool level_on(int pin, uint8_t register_value) {
  const PinPlace place = place_of(pin);
  return (((register_value >> place.bit) & 1) != 0) != place.inverted;
}

}  // namespace platform::connector
