// One pass of the whole-circuit check: every exercise of a wiring sent to the board and read
// back, each judged as the program would show it and against a healthy board's pin levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "circuitcheck/wiring.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

// An answer pin that changed later than the quiet window after the write, and how late: the
// time from the write to the last read that still showed its old level.
struct LatePin {
  int pin;
  uint64_t delay_us;
};

struct ExchangeResult {
  Exercise exercise;
  Answer expected;  // as the program draws its own answer
  Answer read;      // as the program draws the circuit's answer
  Reading reading;
  bool right = false;
  std::vector<int> wrong_pins;  // answer pins at another level than on a healthy board
  uint64_t duration_us = 0;     // sending, settling and reading, on the check's clock
  // With --settle auto: the answer pins that would not keep still; such an exchange is wrong
  // whatever it read last.
  std::vector<int> unsettled_pins;
  bool settled() const { return unsettled_pins.empty(); }
  std::vector<LatePin> late_pins;
};

struct CheckResult {
  const Wiring* wiring = nullptr;
  uint16_t base = 0;  // the port, from the BIOS's LPT1 word
  platform::Settle settle;
  std::vector<ExchangeResult> exchanges;
  uint64_t duration_us = 0;  // the whole run

  std::size_t right_count() const;
  bool all_right() const { return right_count() == exchanges.size(); }
};

// Called before each exchange: how many are done, of how many, and the next one.
using Progress = std::function<void(std::size_t done, std::size_t total, const Exercise& next)>;

using platform::CheckClock;

// With --settle auto an answer that is still changing this long after the exercise was sent
// never settles: once a whole quiet window has been watched without a gap, or at the latest
// after kWatchedAtMostUs on a machine so busy that the program never gets the CPU that long.
constexpr uint64_t kUnsettledAfterUs = 100'000;
constexpr uint64_t kWatchedAtMostUs = 10 * kUnsettledAfterUs;
// An answer that reads wrong when it has kept still for the quiet window is watched this
// long after the write before it is judged: a relay or an RC filter may take it that long.
constexpr uint64_t kLateAfterUs = 50'000;

// The answer to an exercise just sent. A fixed settle waits, then reads once. Auto reads again
// and again until the answer pins have kept their levels for the quiet window, and takes that
// reading; pins in `restless` (found unsettled before in this run) do not hold that up, but
// count as unsettled again when they change within the window. When the window is not reached
// within kUnsettledAfterUs, the pins that changed in the last window are unsettled. Two reads
// with more than half a window between them start the window again: it must be watched
// throughout. Auto
// needs the clock's now_us; without it the answer is read at once.
struct SettledReading {
  Reading reading;
  std::vector<int> unsettled_pins;
  std::vector<LatePin> late_pins;
};
SettledReading read_settled(platform::PortBus& bus, uint16_t base, const Wiring& wiring,
                            const platform::Settle& settle, const CheckClock& clock,
                            const std::vector<int>& restless);

// The exchange loop: each of the wiring's exercises sent and its answer read and judged, in
// order, with `progress` told before each. With auto, an answer whose pins differ from a
// healthy board's is watched until kLateAfterUs before it is judged, each pin once until it
// is seen to stay wrong; the pins that turn late are noted, and the exchanges after them wait
// at least the longest delay so far and the quiet window before they take their answer.
CheckResult run_exchanges(platform::PortBus& bus, const Wiring& wiring,
                          const platform::Settle& settle, const CheckClock& clock,
                          const Progress& progress);

// The answer pins whose levels differ between two readings.
std::vector<int> differing_pins(const Wiring& wiring, const Reading& got, const Reading& healthy);

}  // namespace circuitcheck
