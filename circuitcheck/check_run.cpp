#include "circuitcheck/check_run.hpp"

#include <algorithm>
#include <array>

#include "circuitcheck/fault_table.hpp"

namespace circuitcheck {

std::size_t CheckResult::right_count() const {
  return static_cast<std::size_t>(std::count_if(exchanges.begin(), exchanges.end(),
                                                [](const ExchangeResult& e) { return e.right; }));
}

std::vector<int> differing_pins(const Wiring& wiring, const Reading& got, const Reading& healthy) {
  std::vector<int> pins;
  for (int pin : wiring.answer_pins)
    if (pin_level(got, pin) != pin_level(healthy, pin)) pins.push_back(pin);
  return pins;
}

namespace {

bool contains(const std::vector<int>& pins, int pin) {
  return std::find(pins.begin(), pins.end(), pin) != pins.end();
}

}  // namespace

SettledReading read_settled(platform::PortBus& bus, uint16_t base, const Wiring& wiring,
                            const platform::Settle& settle, const CheckClock& clock,
                            const std::vector<int>& restless) {
  if (!settle.automatic() || !clock.now_us) {
    if (!settle.automatic() && clock.wait) clock.wait(settle.wait_ms());
    return {wiring.read(bus, base), {}};
  }
  const uint64_t window = static_cast<uint64_t>(settle.quiet_ms()) * 1000;
  const uint64_t start = clock.now_us();
  SettledReading out{wiring.read(bus, base), {}};
  std::array<uint64_t, platform::kLastSignalPin + 1> changed_at{};
  std::array<bool, platform::kLastSignalPin + 1> ever_changed{};
  uint64_t quiet_since = start;
  uint64_t last_read = start;
  for (;;) {
    const Reading reading = wiring.read(bus, base);
    const uint64_t now = clock.now_us();
    // Stillness counts only while it is watched: after a gap (the process was not scheduled,
    // say) a restless pin may have come back to where it was, so the window starts again.
    if (now - last_read > window / 2) quiet_since = now;
    last_read = now;
    for (int pin : wiring.answer_pins) {
      if (pin_level(reading, pin) == pin_level(out.reading, pin)) continue;
      changed_at[pin] = now;
      ever_changed[pin] = true;
      if (!contains(restless, pin)) quiet_since = now;
    }
    out.reading = reading;
    const bool quiet = now - quiet_since >= window;
    if (!quiet && now - start < kUnsettledAfterUs) continue;
    // Quiet or given up: the pins that moved within the last window did not keep still.
    for (int pin : wiring.answer_pins)
      if (ever_changed[pin] && now - changed_at[pin] < window &&
          (!quiet || contains(restless, pin)))
        out.unsettled_pins.push_back(pin);
    return out;
  }
}

CheckResult run_exchanges(platform::PortBus& bus, const Wiring& wiring,
                          const platform::Settle& settle, const CheckClock& clock,
                          const Progress& progress) {
  const auto now = [&clock] { return clock.now_us ? clock.now_us() : 0; };
  const std::vector<Exercise> all = exercises(wiring);
  const std::vector<SimulatedReading>& healthy = healthy_readings(wiring);
  const uint64_t started = now();
  const uint16_t base = port_base(bus);
  CheckResult result;
  result.wiring = &wiring;
  result.base = base;
  result.settle = settle;
  result.exchanges.reserve(all.size());
  // Pins that would not keep still once are not waited for again: a floating input would
  // otherwise cost the limit on every exchange.
  std::vector<int> restless;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (progress) progress(i, all.size(), all[i]);
    ExchangeResult r;
    r.exercise = all[i];
    const uint64_t sent = now();
    wiring.send(bus, base, all[i]);
    SettledReading settled = read_settled(bus, base, wiring, settle, clock, restless);
    r.duration_us = now() - sent;
    r.reading = settled.reading;
    r.unsettled_pins = std::move(settled.unsettled_pins);
    for (int pin : r.unsettled_pins)
      if (!contains(restless, pin)) restless.push_back(pin);
    r.expected = wiring.expected(all[i]);
    r.read = wiring.shown(r.reading);
    r.right = r.settled() && wiring.agrees(r.read, r.expected);
    r.wrong_pins = differing_pins(wiring, r.reading, healthy[i].reading);
    result.exchanges.push_back(std::move(r));
  }
  result.duration_us = now() - started;
  return result;
}

}  // namespace circuitcheck
