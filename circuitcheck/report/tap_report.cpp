#include "circuitcheck/report/tap_report.hpp"

#include <nlohmann/json.hpp>

#include "circuitcheck/report/report_fields.hpp"
#include "circuitcheck/text_output.hpp"
#include "platform/console/utf8.hpp"

namespace circuitcheck {
namespace {

// A JSON string, which is a YAML double-quoted scalar as well: quote, backslash and control
// characters escaped, UTF-8 as it is, bytes that are no UTF-8 as U+FFFD.
std::string quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string tap_report(const CheckResult& result, const Diagnosis& diagnosis,
                       const platform::CheckFacts& facts) {
  // Version 13: the body needs nothing newer, and TAP::Harness before 3.48 refuses 14.
  std::string out = "TAP version 13\n1.." + std::to_string(result.exchanges.size()) + "\n";
  // The run's facts as comments, each value a quoted string that any line break or quote
  // inside it cannot end.
  for (const RunField& field : run_fields(result, facts))
    out += std::string("# ") + field.name + ": " + quoted(field_text(field.value)) + "\n";
  std::size_t n = 0;
  for (const ExchangeResult& e : result.exchanges) {
    out += (e.right ? "ok " : "not ok ") + std::to_string(++n) + " - " + case_name(e) + "\n";
    if (e.right) continue;
    out += "  ---\n";
    out += "  message: " + quoted(failure_message(e)) + "\n";
    out += "  expected: " + quoted(e.expected.text()) + "\n";
    out += "  read: " + quoted(e.read.text()) + "\n";
    out += "  status: " + quoted(hex_byte(e.reading.status)) + "\n";
    out += "  control: " + quoted(hex_byte(e.reading.control)) + "\n";
    out += "  pins: [" + joined_pins(e.wrong_pins, ", ") + "]\n";
    if (!e.settled()) out += "  unsettled: [" + joined_pins(e.unsettled_pins, ", ") + "]\n";
    out += "  ...\n";
  }
  out += "# Diagnose: " + diagnosis.text() + "\n";
  out += "# " + summary_line(result) + "\n";
  // The quoted values are UTF-8 already; a diagnosis that names a file may hold its bytes.
  return platform::valid_utf8(out);
}

}  // namespace circuitcheck
