// The DB-25 signal pins as a recording sees them: the level on each pin, with the hardware's
// inverters taken out as the port monitor does, and their names in the files.
#pragma once

#include <array>
#include <cstdint>

#include "platform/port/port_backend.hpp"

namespace platform {

inline constexpr int kRecordedPins = 17;  // signal pins 1..17

using PinLevels = std::array<bool, kRecordedPins + 1>;  // index = DB-25 pin; 0 unused

// The signal pins 1..17 as the files name them: p01_strobe ... p17_select_in.
const char* record_signal_name(int pin);

// Puts the levels one register's value drives or shows into `levels` and returns which pins
// those are (a bit per pin).
uint32_t levels_of(Reg reg, uint8_t value, PinLevels& levels);

}  // namespace platform
