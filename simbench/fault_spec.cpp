#include "simbench/fault_spec.hpp"

#include "platform/console/visible_text.hpp"
#include "platform/os/number.hpp"
#include "platform/os/quoted.hpp"
#include "simbench/fault_file.hpp"
#include "simbench/sim_bench.hpp"

namespace platform {
namespace {

constexpr unsigned kMaxSlowMs = 10000;

// A signal pin 1-17.
std::optional<int> parse_pin(std::string_view text) {
  const auto pin = parse_number_in(text, 1, kLastSignalPin);
  if (!pin) return std::nullopt;
  return static_cast<int>(*pin);
}

// PIN=0 or PIN=1: a pin held at a level.
bool parse_held_pin(std::string_view text, PlantedFaults& faults) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos || equals + 2 != text.size()) return false;
  const char level = text[equals + 1];
  const auto pin = parse_pin(text.substr(0, equals));
  if (!pin || (level != '0' && level != '1')) return false;
  faults.held.emplace_back(*pin, level == '1');
  return true;
}

// swap:P,Q: two signal pins whose wires are crossed.
bool parse_swap(std::string_view text, PlantedFaults& faults) {
  constexpr std::string_view kPrefix = "swap:";
  if (!text.starts_with(kPrefix)) return false;
  text.remove_prefix(kPrefix.size());
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  const auto p = parse_pin(text.substr(0, comma));
  const auto q = parse_pin(text.substr(comma + 1));
  if (!p || !q || *p == *q) return false;
  faults.swaps.emplace_back(*p, *q);
  return true;
}

// inv:P: a signal pin whose wire has an inverter too many.
bool parse_inverted(std::string_view text, PlantedFaults& faults) {
  constexpr std::string_view kPrefix = "inv:";
  if (!text.starts_with(kPrefix)) return false;
  const auto pin = parse_pin(text.substr(kPrefix.size()));
  if (!pin) return false;
  faults.inverted.push_back(*pin);
  return true;
}

// PIN=osc: a pin that toggles by itself; PIN=slow:MS: an answer pin that follows late.
bool parse_moving_pin(std::string_view text, PlantedFaults& faults) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  const auto pin = parse_pin(text.substr(0, equals));
  const std::string_view what = text.substr(equals + 1);
  if (!pin) return false;
  if (what == "osc") {
    faults.oscillating.push_back(*pin);
    return true;
  }
  constexpr std::string_view kSlow = "slow:";
  if (!what.starts_with(kSlow) || !SimBench::delayable(*pin)) return false;
  const auto ms = parse_number_in(what.substr(kSlow.size()), 1, kMaxSlowMs);
  if (!ms) return false;
  faults.slow.emplace_back(*pin, static_cast<int>(*ms));
  return true;
}

constexpr const char* kFaultForms =
    "erwartet PIN=0, PIN=1 oder PIN=osc mit PIN von 1 bis 17, PIN=slow:MS mit einem Antwortpin "
    "von 10 bis 17 und MS von 1 bis 10000, swap:P,Q mit zwei verschiedenen Pins von 1 bis 17 "
    "oder inv:P mit P von 1 bis 17";

bool parse_fault(std::string_view text, PlantedFaults& faults) {
  return parse_held_pin(text, faults) || parse_moving_pin(text, faults) ||
         parse_swap(text, faults) || parse_inverted(text, faults);
}

// --fault @FILE: every fault of the file, the first it cannot take named by its line.
std::optional<PlantedFaults> parse_fault_file(const std::string& path, std::string& error) {
  std::vector<FaultLine> lines;
  if (!read_fault_file(path, lines, error)) return std::nullopt;
  PlantedFaults faults;
  for (const FaultLine& line : lines) {
    if (parse_fault(line.text, faults)) continue;
    error = "--fault @" + visible_text(path) + ", Zeile " + std::to_string(line.number) + ": ";
    error.append(in_quotes(line.text)).append(" – ").append(kFaultForms);
    return std::nullopt;
  }
  return faults;
}

}  // namespace

std::optional<PlantedFaults> parse_fault_option(std::string_view value, std::string& error) {
  if (value.starts_with('@')) return parse_fault_file(std::string(value.substr(1)), error);
  PlantedFaults faults;
  if (parse_fault(value, faults)) return faults;
  error = std::string("--fault ") + kFaultForms;
  return std::nullopt;
}

void PlantedFaults::add(const PlantedFaults& more) {
  const auto append = [](auto& to, const auto& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  append(held, more.held);
  append(swaps, more.swaps);
  append(oscillating, more.oscillating);
  append(slow, more.slow);
  append(inverted, more.inverted);
}

}  // namespace platform
