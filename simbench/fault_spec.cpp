#include "simbench/fault_spec.hpp"

#include <algorithm>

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

constexpr FaultForm kForms[] = {
    {"PIN=0", ""},
    {"PIN=1", ""},
    {"PIN=osc", "mit PIN von 1 bis 17"},
    {"PIN=slow:MS", "mit einem Antwortpin von 10 bis 17 und MS von 1 bis 10000"},
    {"swap:P,Q", "mit zwei verschiedenen Pins von 1 bis 17"},
    {"inv:P", "mit P von 1 bis 17"},
};

// "A, B oder C", `items` joined as a sentence lists them.
std::string as_list(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " oder " : ", ";
    text += items[i];
  }
  return text;
}

// "erwartet PIN=0, PIN=1 oder PIN=osc mit PIN von 1 bis 17, ...": every form, those without
// numbers of their own sharing the next form's.
std::string expected_forms() {
  std::vector<std::string> groups, forms;
  for (const FaultForm& form : kForms) {
    forms.emplace_back(form.usage);
    if (form.numbers.empty()) continue;
    groups.push_back(as_list(forms).append(" ").append(form.numbers));
    forms.clear();
  }
  return "erwartet " + as_list(groups);
}

// Which faults contradict each other. A pin's level at the connector comes from one of 0, 1,
// osc and slow: any two of these on one pin contradict, and the same one twice is as much a
// slip. inv:P and swap:P,Q act on the wire behind the connector, so they compose with those and
// with each other (two swaps sharing a pin rotate three wires); only the same inv or the same
// swap a second time, which would undo the first, is refused.
struct Claim {
  enum class On { level, inversion, crossing } on;
  int pin, other;    // other: the second pin of a swap, the lower pin first; else 0
  std::string text;  // the fault as a line writes it
};

std::vector<Claim> claims_of(const PlantedFaults& faults) {
  std::vector<Claim> claims;
  const auto pin_text = [](int pin) { return std::to_string(pin); };
  for (auto [pin, level] : faults.held)
    claims.push_back({Claim::On::level, pin, 0, pin_text(pin) + (level ? "=1" : "=0")});
  for (int pin : faults.oscillating)
    claims.push_back({Claim::On::level, pin, 0, pin_text(pin) + "=osc"});
  for (auto [pin, ms] : faults.slow)
    claims.push_back({Claim::On::level, pin, 0, pin_text(pin) + "=slow:" + std::to_string(ms)});
  for (int pin : faults.inverted)
    claims.push_back({Claim::On::inversion, pin, 0, "inv:" + pin_text(pin)});
  for (auto [p, q] : faults.swaps)
    claims.push_back({Claim::On::crossing, std::min(p, q), std::max(p, q),
                      "swap:" + pin_text(p) + "," + pin_text(q)});
  return claims;
}

// The fault of `more` that contradicts one of `planted`, as one German line; "" when none does.
std::string contradiction(const PlantedFaults& planted, const PlantedFaults& more) {
  const std::vector<Claim> before = claims_of(planted);
  for (const Claim& claim : claims_of(more))
    for (const Claim& earlier : before) {
      if (claim.on != earlier.on || claim.pin != earlier.pin || claim.other != earlier.other)
        continue;
      std::string text = claim.on == Claim::On::crossing
                             ? "Pins " + std::to_string(claim.pin) + " und " +
                                   std::to_string(claim.other) + " haben"
                             : "Pin " + std::to_string(claim.pin) + " hat";
      text += " schon den Fehler " + earlier.text;
      text += claim.on == Claim::On::level ? "; beide zugleich widersprechen sich"
                                           : "; ein zweites Mal höbe ihn auf";
      return text;
    }
  return "";
}

bool parse_fault(std::string_view text, PlantedFaults& faults) {
  return parse_held_pin(text, faults) || parse_moving_pin(text, faults) ||
         parse_swap(text, faults) || parse_inverted(text, faults);
}

// --fault @FILE: every fault of the file, the first it cannot take, or that contradicts one
// planted already or a line before it, named by its line.
std::optional<PlantedFaults> parse_fault_file(const std::string& path, const PlantedFaults& planted,
                                              std::string& error) {
  std::vector<FaultLine> lines;
  if (!read_fault_file(path, lines, error)) return std::nullopt;
  PlantedFaults so_far = planted;
  PlantedFaults faults;
  for (const FaultLine& line : lines) {
    PlantedFaults fault;
    const std::string why =
        parse_fault(line.text, fault) ? contradiction(so_far, fault) : expected_forms();
    if (why.empty()) {
      so_far.add(fault);
      faults.add(fault);
      continue;
    }
    error = "--fault @" + visible_text(path) + ", Zeile " + std::to_string(line.number) + ": ";
    error.append(in_quotes(line.text)).append(" – ").append(why);
    return std::nullopt;
  }
  return faults;
}

}  // namespace

std::span<const FaultForm> fault_forms() {
  return kForms;
}

std::optional<PlantedFaults> parse_fault_option(std::string_view value, std::string& error,
                                                const PlantedFaults& planted) {
  if (value.starts_with('@')) return parse_fault_file(std::string(value.substr(1)), planted, error);
  PlantedFaults faults;
  if (!parse_fault(value, faults)) {
    error = "--fault " + expected_forms();
    return std::nullopt;
  }
  const std::string why = contradiction(planted, faults);
  if (why.empty()) return faults;
  error = "--fault " + visible_text(value) + ": " + why;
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
