#include "circuitcheck/diagnosis.hpp"

#include <algorithm>
#include <map>

#include "circuitcheck/fault_model.hpp"
#include "platform/port/connector.hpp"

namespace circuitcheck {
namespace {

constexpr std::size_t kPinsListed = 5;

// Whether two readings show the same level on every pin they show: the status register's and
// the control register's.
bool same_pins(const Reading& x, const Reading& y) {
  for (int pin : platform::connector::kStatusPins)
    if (pin_level(x, pin) != pin_level(y, pin)) return false;
  for (int pin : platform::connector::kControlPins)
    if (pin_level(x, pin) != pin_level(y, pin)) return false;
  return true;
}

// A fault explains the board if every exchange where the fault gives the circuit one of the
// check's exercises shows the same answer and the same levels on every pin the reading shows
// (the answer pins, and pin 1, which the control register reads back too), and there is one
// such exchange at least. The others say nothing: a fault on an input's wire may give the
// circuit operands it was never built for (a digit above 9), and there each good board
// answers in its own way. The fault is played exchange by exchange and dropped at the first
// that differs.
bool explains(const Wiring& wiring, const BoardFault& fault, const CheckResult& result) {
  SimulatedBoard board(wiring, fault);
  bool judged = false;
  for (const ExchangeResult& seen : result.exchanges) {
    const BoardReading simulated = board.exchange(seen.exercise);
    if (!among_exercises(wiring, simulated.seen)) continue;
    judged = true;
    if (!same_pins(simulated.reading, seen.reading) || wiring.shown(simulated.reading) != seen.read)
      return false;
  }
  return judged;
}

// Each late pin once, with the longest delay any exchange saw.
std::vector<LateAnswerPin> late_pins(const CheckResult& result) {
  std::map<int, uint64_t> longest_us;
  for (const ExchangeResult& e : result.exchanges)
    for (const LatePin& late : e.late_pins)
      longest_us[late.pin] = std::max(longest_us[late.pin], late.delay_us);
  std::vector<LateAnswerPin> pins;
  for (auto [pin, us] : longest_us)
    pins.push_back({pin, static_cast<int>((us + 999) / 1000)});
  return pins;
}

// "11", "11 und 13", "10, 11 und 13", each pin written by `name`.
template <class Pin, class Name>
std::string pins_text(const std::vector<Pin>& pins, Name name) {
  std::string text;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    if (i > 0) text += i + 1 == pins.size() ? " und " : ", ";
    text += name(pins[i]);
  }
  return text;
}

}  // namespace

Diagnosis diagnose(const CheckResult& result) {
  const Wiring& wiring = *result.wiring;
  Diagnosis d;
  d.wiring = &wiring;
  if (result.exchanges.size() != exercises(wiring).size()) return d;
  d.late_pins = late_pins(result);
  for (const ExchangeResult& e : result.exchanges)
    for (int pin : e.unsettled_pins)
      if (std::find(d.unsettled_pins.begin(), d.unsettled_pins.end(), pin) ==
          d.unsettled_pins.end())
        d.unsettled_pins.push_back(pin);
  if (!d.unsettled_pins.empty()) {
    std::sort(d.unsettled_pins.begin(), d.unsettled_pins.end());
    return d;
  }
  // The healthy board comes first: a board that reads as a good one has no fault, whatever
  // stuck pin would read the same.
  const std::vector<BoardFault> faults = candidate_faults(wiring);
  if (explains(wiring, faults.front(), result)) {
    d.healthy = true;
    return d;
  }
  // Faults that read alike cannot be told apart. The candidates come in the order a teacher
  // looks for them, so the first kind that explains the board is named, with every fault of
  // that kind that does: a pin stuck at the level it always has is also that pin inverted, and
  // a crossing with it is its partner stuck, and the simpler fault is the one to look for.
  for (std::size_t i = 1; i < faults.size(); ++i)
    if ((d.explaining.empty() || faults[i].kind == d.explaining.front().kind) &&
        explains(wiring, faults[i], result))
      d.explaining.push_back(faults[i]);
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

std::string Diagnosis::late_text() const {
  if (late_pins.empty()) return "";
  const auto ms = [](const LateAnswerPin& late) {
    return "(bis " + std::to_string(late.delay_ms) + " ms)";
  };
  if (late_pins.size() == 1)
    return "Pin " + std::to_string(late_pins[0].pin) + " antwortet spät " + ms(late_pins[0]);
  return "Pins " +
         pins_text(
             late_pins,
             [&](const LateAnswerPin& late) { return std::to_string(late.pin) + " " + ms(late); }) +
         " antworten spät";
}

namespace {

// What the board's readings say of it, the late pins aside.
std::string findings_text(const Diagnosis& d) {
  if (!d.unsettled_pins.empty()) {
    const bool one = d.unsettled_pins.size() == 1;
    return (one ? "Pin " : "Pins ") +
           pins_text(d.unsettled_pins, [](int pin) { return std::to_string(pin); }) +
           (one ? " kommt" : " kommen") + " nicht zur Ruhe (offener Eingang oder Schwingung?)";
  }
  std::string text;
  if (!d.explaining.empty()) {
    for (const BoardFault& fault : d.explaining)
      text += (text.empty() ? "" : " oder ") + fault.describe(*d.wiring);
    return text;
  }
  text = "kein Einzelfehler erklärt alle Antworten";
  if (d.most_often_wrong.empty()) return text + "; kein Antwortpin weicht ab";
  text += "; am häufigsten falsch: ";
  bool first = true;
  for (const PinCount& wrong : d.listed_wrong()) {
    if (!first) text += ", ";
    text += wrong.text();
    first = false;
  }
  return text;
}

}  // namespace

std::string Diagnosis::text() const {
  const std::string late = late_text();
  const std::string findings = healthy ? (late.empty() ? "kein Fehler" : "") : findings_text(*this);
  if (late.empty()) return findings;
  return findings + (findings.empty() ? "" : "; ") + late + " – zu langsam? Relais oder RC-Glied";
}

}  // namespace circuitcheck
