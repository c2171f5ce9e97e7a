// The live port monitor: a table of every DB-25 pin of the port at `port`, a drawing of the
// connector, the circuit's meaning of each pin, and, every 100 ms until a key is pressed, the
// current value of the signal pins and the time of day.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/console/console.hpp"
#include "platform/port/port_bus.hpp"

namespace portmonitor {

enum class Form {
  full,        // the trainer's and the console check's: with the circuit's meanings
  standalone,  // portlupe's: the same without the meanings of the sign and strobe lines
};

// Shows the monitor of the port at `port` until a key is pressed (that key's first byte is
// taken), then leaves the screen in 40-column mode.
void portmode(platform::Console& con, platform::PortBus& bus, int16_t port, Form form);

// The workbench's form: every signal pin through the workbench's pin reader, as raw register
// bits, white on blue; returns with the monitor still on the 80-column screen.
using PinReader = std::function<int16_t(int16_t pin)>;
void portmode(platform::Console& con, const PinReader& lies);

// The clock: the time of day at column 36 of row 24, cyan on black; cursor to (80, 25).
void zeit(platform::Console& con);

// The parts that every form draws once: the pin table (`meanings`: with the meaning cells
// of the sign, strobe and answer pins), the info line and the connector rows.
void draw_static_parts(platform::Console& con, bool meanings);

}  // namespace portmonitor
