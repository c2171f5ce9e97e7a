#include "circuitcheck/report/report_fields.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "circuitcheck/report/json_schema.hpp"
#include "circuitcheck/text_output.hpp"

namespace circuitcheck {
namespace {

std::string joined_words(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words)
    text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

std::string case_name(const ExchangeResult& e) {
  return std::to_string(e.exercise.a) + op_char(e.exercise.op) + std::to_string(e.exercise.b) +
         " = " + e.expected.text();
}

std::string failure_message(const ExchangeResult& e) {
  std::string text = expected_and_read(e);
  if (!e.settled())
    text.append(e.unsettled_pins.size() == 1 ? ", nicht zur Ruhe: Pin " : ", nicht zur Ruhe: Pins ")
        .append(joined_pins(e.unsettled_pins, ", "));
  return text;
}

std::vector<RunField> run_fields(const CheckResult& result, const platform::CheckFacts& facts) {
  namespace run = json_schema::run;
  return {{run::kLabel, "Name", facts.label},
          {run::kProgram, "Programm", facts.program},
          {run::kVersion, "Version", facts.version},
          {run::kStarted, "Beginn", Moment{facts.started}},
          {run::kHost, "Rechner", facts.host},
          {run::kPort, "Port", facts.port},
          {run::kBase, "Basisadresse", PortAddress{result.base}},
          {run::kCircuit, "Schaltung", facts.circuit.value_or("")},
          {run::kFaults, "Fehler", facts.faults},
          {run::kSettleMs, "Wartezeit (ms)", result.settle.given_ms()},
          {run::kDurationS, "Dauer (s)", Duration{result.duration_us}},
          {run::kSettle, "Art des Wartens", result.settle.text()}};
}

std::string field_text(const RunValue& value) {
  return std::visit(
      Overloaded{[](const std::string& text) { return text; },
                 [](int number) { return std::to_string(number); },
                 [](PortAddress base) {
                   char text[8];
                   std::snprintf(text, sizeof text, "0x%x", base.value);
                   return std::string(text);
                 },
                 [](Duration duration) { return seconds_text(duration.us); },
                 [](const Moment& moment) { return moment.iso; },
                 [](const std::vector<std::string>& words) { return joined_words(words); }},
      value);
}

std::string hex_byte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

std::string joined_pins(const std::vector<int>& pins, const char* separator) {
  std::string text;
  for (int pin : pins)
    text += (text.empty() ? "" : separator) + std::to_string(pin);
  return text;
}

// Rounded as the seconds' "%.3f" has always rounded them: a half millisecond goes the way the
// double of the seconds lies from it, which fma's exact remainder tells, and to the even one
// where the double is the half itself (0.1875).
uint64_t shown_milliseconds(uint64_t us) {
  const uint64_t ms = us / 1000;
  const uint64_t rest = us % 1000;
  if (rest != 500) return rest > 500 ? ms + 1 : ms;
  const double seconds = static_cast<double>(us) / 1e6;
  const double below = std::fma(-seconds, 1e6, static_cast<double>(us));
  return below < 0 || (below == 0 && ms % 2 == 1) ? ms + 1 : ms;
}

std::string seconds_text(uint64_t us) {
  const uint64_t ms = shown_milliseconds(us);
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIu64 ".%03" PRIu64, ms / 1000, ms % 1000);
  return text;
}

// RFC 4180: a field with a comma, quote or line end is quoted, its quotes doubled; fields
// are parted by place, so an empty one keeps its comma. A field that a spreadsheet would take
// for a formula (it begins with = + - @, a tab or a carriage return) gets a "'" in front, as
// OWASP advises against CSV injection: a label "=HYPERLINK(...)" stays text, and so does an
// answer "-3", which comes back as "'-3".
std::string csv_row(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    std::string field = fields[i];
    if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string::npos)
      field.insert(0, 1, '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      row += field;
      continue;
    }
    row += '"';
    for (char c : field) {
      if (c == '"') row += '"';
      row += c;
    }
    row += '"';
  }
  return row + "\r\n";
}

}  // namespace circuitcheck
