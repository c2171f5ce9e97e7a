#include "circuitcheck/diagnosis.hpp"

#include <algorithm>
#include <map>

#include "circuitcheck/fault_table.hpp"

namespace circuitcheck {
namespace {

constexpr std::size_t kPinsListed = 5;

// A fault explains the board if every exchange shows the same answer and the same levels on
// every answer pin.
bool explains(const Wiring& wiring, const std::vector<SimulatedReading>& simulated,
              const CheckResult& result) {
  for (std::size_t i = 0; i < simulated.size(); ++i) {
    const ExchangeResult& seen = result.exchanges[i];
    if (simulated[i].shown != seen.read) return false;
    for (int pin : wiring.answer_pins)
      if (pin_level(simulated[i].reading, pin) != pin_level(seen.reading, pin)) return false;
  }
  return true;
}

}  // namespace

Diagnosis diagnose(const CheckResult& result) {
  const Wiring& wiring = *result.wiring;
  Diagnosis d;
  d.wiring = &wiring;
  if (result.exchanges.size() != exercises(wiring).size()) return d;
  for (const ExchangeResult& e : result.exchanges)
    for (int pin : e.unsettled_pins)
      if (std::find(d.unsettled_pins.begin(), d.unsettled_pins.end(), pin) ==
          d.unsettled_pins.end())
        d.unsettled_pins.push_back(pin);
  if (!d.unsettled_pins.empty()) {
    std::sort(d.unsettled_pins.begin(), d.unsettled_pins.end());
    return d;
  }
  const std::vector<BoardFault> faults = candidate_faults(wiring);
  const FaultTable& table = candidate_readings(wiring);
  // The healthy board comes first: a board that reads as a good one has no fault, whatever
  // stuck pin would read the same.
  if (explains(wiring, table.front(), result)) {
    d.healthy = true;
    return d;
  }
  for (std::size_t i = 1; i < faults.size(); ++i)
    if (explains(wiring, table[i], result)) d.explaining.push_back(faults[i]);
  if (!d.explaining.empty()) return d;

  std::map<int, int> counts;
  for (const ExchangeResult& e : result.exchanges)
    for (int pin : e.wrong_pins)
      ++counts[pin];
  for (auto [pin, count] : counts)
    d.most_often_wrong.push_back({pin, count});
  std::stable_sort(d.most_often_wrong.begin(), d.most_often_wrong.end(),
                   [](const PinCount& x, const PinCount& y) { return x.count > y.count; });
  return d;
}

std::string PinCount::text() const {
  return "Pin " + std::to_string(pin) + " (" + std::to_string(count) + "-mal)";
}

std::vector<PinCount> Diagnosis::listed_wrong() const {
  const std::size_t listed = std::min(most_often_wrong.size(), kPinsListed);
  return {most_often_wrong.begin(), most_often_wrong.begin() + static_cast<std::ptrdiff_t>(listed)};
}

std::string Diagnosis::text() const {
  if (healthy) return "kein Fehler";
  std::string text;
  if (!unsettled_pins.empty()) {
    const std::size_t n = unsettled_pins.size();
    text = n == 1 ? "Pin " : "Pins ";
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) text += i + 1 == n ? " und " : ", ";
      text += std::to_string(unsettled_pins[i]);
    }
    text += n == 1 ? " kommt" : " kommen";
    return text + " nicht zur Ruhe (offener Eingang oder Schwingung?)";
  }
  if (!explaining.empty()) {
    for (const BoardFault& fault : explaining)
      text += (text.empty() ? "" : " oder ") + fault.describe(*wiring);
    return text;
  }
  text = "kein Einzelfehler erklärt alle Antworten";
  if (most_often_wrong.empty()) return text + "; kein Antwortpin weicht ab";
  text += "; am häufigsten falsch: ";
  bool first = true;
  for (const PinCount& wrong : listed_wrong()) {
    if (!first) text += ", ";
    text += wrong.text();
    first = false;
  }
  return text;
}

}  // namespace circuitcheck
