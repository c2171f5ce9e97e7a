// The built-in pin map `uno`: which pin of an Arduino Uno carries each DB-25 signal pin, and
// where an Arduino pin is on the Uno's ATmega328P. The Uno bench reads its lines from here
// alone; when the Firmata backend brings its own map, this one gives way to it.
#pragma once

#include <array>

#include "platform/port/connector.hpp"

namespace uno {

// The Arduino pin (0-13 digital, 14-19 = A0-A5) of each DB-25 signal pin; 0 where none.
// Data 2-9 on D2-D9; control 1, 14, 16, 17 on D10-D13; status 10, 11, 12, 13, 15 on A0-A4.
inline constexpr std::array<int, platform::connector::kLastSignalPin + 1> kArduinoPinOf = {
    0,                           // no pin 0
    10,                          // 1: Strobe
    2,  3,  4,  5,  6, 7, 8, 9,  // 2-9: data
    14, 15, 16, 17,              // 10-13: Ack, Busy, Paper end, Select
    11,                          // 14: Autofeed
    18,                          // 15: Error
    12, 13,                      // 16: Init, 17: Select in
};

// Where an Arduino pin is on the ATmega328P: D0-D7 on PORTD, D8-D13 on PORTB, A0-A5 on PORTC.
struct AvrPin {
  char port;  // 'B', 'C' or 'D'
  int bit;
};

constexpr AvrPin avr_pin_of(int arduino_pin) {
  if (arduino_pin < 8) return {'D', arduino_pin};
  if (arduino_pin < 14) return {'B', arduino_pin - 8};
  return {'C', arduino_pin - 14};
}

}  // namespace uno
