// The one monotonic clock of the programs: the console's delays, the simulated bench's moving
// circuits, the recorder's time stamps and the check's durations all count from one start.
#pragma once

#include <cstdint>

namespace platform {

// Microseconds since the clock was first read in this process.
uint64_t monotonic_us();
// The same clock in milliseconds.
uint64_t monotonic_ms();

}  // namespace platform
