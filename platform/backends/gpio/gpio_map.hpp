// Which GPIO line carries each DB-25 signal pin 1..17 on the gpio backend: the default (pin N
// on line offset N-1), the built-in Raspberry Pi header map, or a map file of `PIN LINE` lines
// (LINE an offset or a line name, `#` starts a comment). Pure: no chip is asked here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/lines/pin_map_file.hpp"

namespace platform::gpio {

using platform::kMapPins;

// A line as a map names it: by offset, or by the name the chip gives it.
struct LineRef {
  std::optional<unsigned> offset;
  std::string name;  // when no offset
  std::string text() const;
};

// Index pin-1.
using PinMap = std::array<LineRef, kMapPins>;

// Pin N on offset N-1.
PinMap default_map();

// The Raspberry Pi's 40-pin header: BCM GPIOs free of alternate functions in the default
// setup, by offset on the header's chip (the BCM number on every model).
struct PiPin {
  int db25;       // DB-25 signal pin
  int header;     // 40-pin header pin
  unsigned gpio;  // BCM GPIO number, the line offset
  const char* signal;
};
const std::array<PiPin, kMapPins>& pi_header();
PinMap pi_map();

// The map file's text; false with `error` one German line naming the line number and the fix.
bool parse_map(std::string_view text, PinMap& map, std::string& error);

// Whether a map is the default (pin N on line N-1), which a chip of too few lines is refused
// for in words of its own, or one that was named (pi, a map file).
enum class MapChoice { default_map, named };

// The offsets of the mapped lines on a chip whose lines have `line_names` (index = offset),
// index pin-1; false with `error` one line: an unknown line, one line for two pins, or a
// chip with too few lines for the default map.
bool resolve_map(const PinMap& map, const std::vector<std::string>& line_names,
                 const std::string& chip, MapChoice choice, std::array<unsigned, kMapPins>& offsets,
                 std::string& error);

}  // namespace platform::gpio
