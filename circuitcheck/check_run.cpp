#include "circuitcheck/check_run.hpp"

#include <algorithm>

#include "circuitcheck/diagnosis.hpp"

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

CheckResult run_check(platform::PortBus& bus, const Wiring& wiring, int settle_ms,
                      const CheckClock& clock, const Progress& progress) {
  const auto now = [&clock] { return clock.now_us ? clock.now_us() : 0; };
  const std::vector<Exercise> all = exercises(wiring);
  const std::vector<SimulatedReading>& healthy = candidate_readings(wiring).front();
  const uint64_t started = now();
  const uint16_t base = port_base(bus);
  CheckResult result;
  result.wiring = &wiring;
  result.base = base;
  result.settle_ms = settle_ms;
  result.exchanges.reserve(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (progress) progress(i, all.size(), all[i]);
    ExchangeResult r;
    r.exercise = all[i];
    const uint64_t sent = now();
    r.reading = exchange(bus, base, wiring, all[i], settle_ms, clock.wait);
    r.duration_us = now() - sent;
    r.expected = wiring.expected(all[i]);
    r.read = wiring.shown(r.reading);
    r.right = wiring.agrees(r.read, r.expected);
    r.wrong_pins = differing_pins(wiring, r.reading, healthy[i].reading);
    result.exchanges.push_back(std::move(r));
  }
  result.duration_us = now() - started;
  return result;
}

}  // namespace circuitcheck
