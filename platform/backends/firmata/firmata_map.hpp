// Which Firmata pin carries each DB-25 signal pin 1..17 on the firmata backend: the built-in
// map of an Uno or Nano, or a map file in the gpio backend's form whose LINE is a Firmata pin
// number. Pure: the board's own pins are held against a map in check_map.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/backends/firmata/firmata_protocol.hpp"
#include "platform/backends/lines/pin_map_file.hpp"

namespace platform::firmata {

// Index pin-1: the Firmata pin of DB-25 pin N.
using BoardMap = std::array<int, kMapPins>;

// The Uno's pins (the Nano has the same): data on D2-D9, control on D10-D13, status on A0-A4,
// which Firmata numbers 14-18.
struct UnoPin {
  int db25;             // DB-25 signal pin
  const char* arduino;  // as the board is printed: D2, A0
  int firmata;          // the Firmata pin number
  const char* signal;
};
const std::array<UnoPin, kMapPins>& uno_pins();
BoardMap uno_map();

// The map file's text; false with `error` one German line naming the line and the fix.
bool parse_board_map(std::string_view text, BoardMap& map, std::string& error);

// Whether every pin of `map` is a digital input and output (modes 0 and 1) on a board that
// offers `capabilities`; false with `problem` one German clause naming the first that is not.
bool check_map(const BoardMap& map, const Capabilities& capabilities, std::string& problem);

}  // namespace platform::firmata
