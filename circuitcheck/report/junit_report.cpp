/*
 * Builds the report as one string, from the outside in: junit_report writes the root element with
 * the run's totals and calls junit_suite once for plus and once for minus. Each call walks all
 * exchanges, keeps those of its operation and turns them into test cases, with a failure element
 * for a wrong one. Values from the run reach the XML through xml_escaped, mostly by way of
 * xml_attribute.
 */
#include "circuitcheck/report/junit_report.hpp"

#include <string_view>

#include "circuitcheck/report/report_fields.hpp"
#include "platform/console/utf8.hpp"

namespace circuitcheck {
namespace {

// XML 1.0 text and attribute values, in UTF-8 as the declaration says: markup escaped; tab
// and line ends as character references, so that a parser does not fold them to blanks in an
// attribute; the other control characters, which XML cannot hold at all, as "?"; bytes that
// are no UTF-8 (a label typed in Latin-1, a file's name) and U+FFFE and U+FFFF, which are no
// XML characters, as U+FFFD.
std::string xml_escaped(const std::string& text) {
  std::string out;
  platform::for_each_character(text, [&](char32_t code, std::string_view bytes) {
    switch (code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case 0xFFFE:
      case 0xFFFF:
        out += platform::kReplacementUtf8;
        break;
      default:
        // Tab and line ends have their own cases above, so this catches the rest below 0x20: a
        // 0x07 comes out as "?".
        if (code < 0x20)
          out += '?';
        else
          out += bytes;
    }
  });
  return out;
}

// The leading blank lets calls be chained right after a tag's name. The value is escaped here, so
// callers pass it raw, or "&" would end as "&amp;amp;"; the name goes in as it is and must be a
// valid XML name.
std::string xml_attribute(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + xml_escaped(value) + "\"";
}

std::string junit_suite(const CheckResult& result, const Diagnosis& diagnosis,
                        const platform::CheckFacts& facts, Op op) {
  const std::string suite = facts.program + (op == Op::plus ? ".plus" : ".minus");
  std::size_t tests = 0;
  std::size_t wrong = 0;
  uint64_t us = 0;
  // Gathered apart from the output, because the suite's opening tag carries counts and a time
  // known only after the loop.
  std::string cases;
  for (const ExchangeResult& e : result.exchanges) {
    if (e.exercise.op != op) continue;
    ++tests;
    // Summed in microseconds and rounded once: two cases of 1400 us show 0.001 each, their suite
    // 0.003.
    us += e.duration_us;
    cases += "    <testcase" + xml_attribute("name", case_name(e)) +
             xml_attribute("classname", suite) + xml_attribute("time", seconds_text(e.duration_us));
    if (e.right) {
      cases += "/>\n";
      continue;
    }
    ++wrong;
    std::string details =
        "Status " + hex_byte(e.reading.status) + ", Steuerung " + hex_byte(e.reading.control) +
        ", abweichende Pins: " + (e.wrong_pins.empty() ? "keine" : joined_pins(e.wrong_pins, " "));
    if (!e.settled()) details += ", nicht zur Ruhe: " + joined_pins(e.unsettled_pins, " ");
    // The testcase tag is still open here: a right answer closes it with "/>", a wrong one with
    // ">" to hold the failure.
    cases += ">\n      <failure" + xml_attribute("message", failure_message(e)) +
             xml_attribute("type", e.settled() ? "falsche Antwort" : "nicht zur Ruhe") + ">" +
             xml_escaped(details) + "</failure>\n    </testcase>\n";
  }
  std::string out = "  <testsuite" + xml_attribute("name", suite) +
                    xml_attribute("tests", std::to_string(tests)) +
                    xml_attribute("failures", std::to_string(wrong)) +
                    xml_attribute("errors", "0") + xml_attribute("skipped", "0") +
                    xml_attribute("time", seconds_text(us)) +
                    xml_attribute("timestamp", facts.started) +
                    xml_attribute("hostname", facts.host) + ">\n    <properties>\n";
  for (const RunField& field : run_fields(result, facts))
    out += "      <property" + xml_attribute("name", field.name) +
           xml_attribute("value", field_text(field.value)) + "/>\n";
  out += "    </properties>\n" + cases;
  // The diagnosis is of the whole run, so both suites carry the same text.
  out += "    <system-out>" + xml_escaped("Diagnose: " + diagnosis.text()) +
         "</system-out>\n  </testsuite>\n";
  return out;
}

}  // namespace

std::string junit_report(const CheckResult& result, const Diagnosis& diagnosis,
                         const platform::CheckFacts& facts) {
  const std::size_t total = result.exchanges.size();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<testsuites" + xml_attribute("name", facts.program) +
         xml_attribute("tests", std::to_string(total)) +
         xml_attribute("failures", std::to_string(total - result.right_count())) +
         xml_attribute("errors", "0") + xml_attribute("time", seconds_text(result.duration_us)) +
         ">\n";
  // An operation without exchanges still gets its suite, with 0 tests and time 0.000.
  for (Op op : {Op::plus, Op::minus})
    out += junit_suite(result, diagnosis, facts, op);
  return out + "</testsuites>\n";
}

}  // namespace circuitcheck
