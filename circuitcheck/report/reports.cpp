/*
 * Turns a finished check into one string in the chosen format. report_format picks the format from
 * the option or the file's ending, and render_report passes the result, the diagnosis and the
 * run's facts to that format's writer. TAP, JUnit and CSV are put together as text from shared
 * helpers, while JSON is built as a tree and takes some facts as typed values; HTML is handed on
 * to html_report. No state is kept between calls, and the caller gets the text to store.
 */
#include "circuitcheck/report/reports.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "circuitcheck/report/html_report.hpp"
#include "circuitcheck/text_output.hpp"

namespace circuitcheck {
namespace {

// At least two digits, so 7 gives "0x07" and each byte has the same width.
std::string hex_byte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

// An empty `text` marks the first pin, which works because a number never turns into empty text.
// {10, 11} with ", " gives "10, 11"; no pins give "".
std::string joined(const std::vector<int>& pins, const char* separator) {
  std::string text;
  for (int pin : pins)
    text += (text.empty() ? "" : separator) + std::to_string(pin);
  return text;
}

// A JSON string, which is a YAML double-quoted scalar as well: quote, backslash and control
// characters escaped, UTF-8 as it is.
std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
          out += code;
        } else {
          out += c;  // UTF-8 passes as it is
        }
    }
  }
  return out + "\"";
}

// Shared by TAP and JUnit. With pins 10 and 11 unsettled it ends in ", nicht zur Ruhe: Pins 10,
// 11"; a single one takes "Pin".
std::string failure_message(const ExchangeResult& e) {
  std::string text =
      "erwartet " + e.expected.text() + ", gelesen " + shown_or_nothing(e.read.text());
  if (!e.settled())
    text.append(e.unsettled_pins.size() == 1 ? ", nicht zur Ruhe: Pin " : ", nicht zur Ruhe: Pins ")
        .append(joined(e.unsettled_pins, ", "));
  return text;
}

// Microseconds become seconds rounded to three places: 10240000 gives "10.240" and 400 gives
// "0.000". Even the largest uint64_t fits the buffer, with 14 digits before the point.
std::string seconds(uint64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(us) / 1e6);
  return text;
}

// The words cannot be told apart again once joined, since {"a b", "c"} gives "a b c". That is why
// json takes facts.faults itself for its list.
std::string joined_words(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words)
    text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string tap(const CheckResult& result, const Diagnosis& diagnosis,
                const platform::CheckFacts& facts) {
  // Version 13: the body needs nothing newer, and TAP::Harness before 3.48 refuses 14.
  std::string out = "TAP version 13\n1.." + std::to_string(result.exchanges.size()) + "\n";
  // The run's facts as comments, each value a quoted string that any line break or quote
  // inside it cannot end.
  for (const auto& [name, value] : run_fields(result, facts))
    out += "# " + name + ": " + json_string(value) + "\n";
  std::size_t n = 0;
  for (const ExchangeResult& e : result.exchanges) {
    // ++n runs for right and wrong cases alike, so the numbers go from 1 to N without a gap.
    out += (e.right ? "ok " : "not ok ") + std::to_string(++n) + " - " + case_name(e) + "\n";
    if (e.right) continue;
    // The block is indented by two blanks and stands between --- and ..., as TAP requires for
    // details that belong to the line above it.
    out += "  ---\n";
    out += "  message: " + json_string(failure_message(e)) + "\n";
    out += "  expected: " + json_string(e.expected.text()) + "\n";
    out += "  read: " + json_string(e.read.text()) + "\n";
    out += "  status: " + json_string(hex_byte(e.reading.status)) + "\n";
    out += "  control: " + json_string(hex_byte(e.reading.control)) + "\n";
    out += "  pins: [" + joined(e.wrong_pins, ", ") + "]\n";
    if (!e.settled()) out += "  unsettled: [" + joined(e.unsettled_pins, ", ") + "]\n";
    out += "  ...\n";
  }
  out += "# Diagnose: " + diagnosis.text() + "\n";
  out += "# " + summary_line(result) + "\n";
  return out;
}

// XML 1.0 text and attribute values: markup escaped; tab and line ends as character
// references, so that a parser does not fold them to blanks in an attribute; the other
// control characters, which XML cannot hold at all, as "?".
std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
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
      default:
        // The cast keeps UTF-8 bytes from counting as control characters where char is signed.
        out += static_cast<unsigned char>(c) >= 0x20 ? c : '?';
    }
  }
  return out;
}

// Begins with a blank, so that calls can be chained straight after a tag's name. Only the value is
// escaped; the name must already be a valid XML name.
std::string xml_attribute(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + xml_escaped(value) + "\"";
}

// One suite with the exchanges of a single operation. The cases are collected in a string of their
// own while the counts and times add up, because the opening tag that carries the sums has to
// stand before them.
std::string junit_suite(const CheckResult& result, const Diagnosis& diagnosis,
                        const platform::CheckFacts& facts, Op op) {
  const std::string suite = facts.program + (op == Op::plus ? ".plus" : ".minus");
  std::size_t tests = 0;
  std::size_t wrong = 0;
  uint64_t us = 0;
  std::string cases;
  for (const ExchangeResult& e : result.exchanges) {
    if (e.exercise.op != op) continue;
    ++tests;
    us += e.duration_us;
    cases += "    <testcase" + xml_attribute("name", case_name(e)) +
             xml_attribute("classname", suite) + xml_attribute("time", seconds(e.duration_us));
    // A right case is closed at once without details, even if some of its pins did not settle. CSV
    // and JSON list those pins for right cases too.
    if (e.right) {
      cases += "/>\n";
      continue;
    }
    ++wrong;
    std::string details =
        "Status " + hex_byte(e.reading.status) + ", Steuerung " + hex_byte(e.reading.control) +
        ", abweichende Pins: " + (e.wrong_pins.empty() ? "keine" : joined(e.wrong_pins, " "));
    if (!e.settled()) details += ", nicht zur Ruhe: " + joined(e.unsettled_pins, " ");
    cases += ">\n      <failure" + xml_attribute("message", failure_message(e)) +
             xml_attribute("type", e.settled() ? "falsche Antwort" : "nicht zur Ruhe") + ">" +
             xml_escaped(details) + "</failure>\n    </testcase>\n";
  }
  std::string out = "  <testsuite" + xml_attribute("name", suite) +
                    xml_attribute("tests", std::to_string(tests)) +
                    xml_attribute("failures", std::to_string(wrong)) +
                    xml_attribute("errors", "0") + xml_attribute("skipped", "0") +
                    xml_attribute("time", seconds(us)) + xml_attribute("timestamp", facts.started) +
                    xml_attribute("hostname", facts.host) + ">\n    <properties>\n";
  // The properties go in before the cases, in the order JUnit's schema expects: properties, test
  // cases, system-out. Both suites repeat the run's facts and the diagnosis, so each can be read
  // alone.
  for (const auto& [name, value] : run_fields(result, facts))
    out += "      <property" + xml_attribute("name", name) + xml_attribute("value", value) + "/>\n";
  out += "    </properties>\n" + cases;
  out += "    <system-out>" + xml_escaped("Diagnose: " + diagnosis.text()) +
         "</system-out>\n  </testsuite>\n";
  return out;
}

std::string junit(const CheckResult& result, const Diagnosis& diagnosis,
                  const platform::CheckFacts& facts) {
  // The totals cover both operations. The time here is the whole run's duration_us, whereas a
  // suite adds up its own exchanges, so the suites need not sum to it.
  const std::size_t total = result.exchanges.size();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<testsuites" + xml_attribute("name", facts.program) +
         xml_attribute("tests", std::to_string(total)) +
         xml_attribute("failures", std::to_string(total - result.right_count())) +
         xml_attribute("errors", "0") + xml_attribute("time", seconds(result.duration_us)) + ">\n";
  // Both suites are written even when one has no exchanges; it then says tests="0".
  for (Op op : {Op::plus, Op::minus})
    out += junit_suite(result, diagnosis, facts, op);
  return out + "</testsuites>\n";
}

// One row per exchange; the run's facts and the diagnosis stand in columns of their own on
// every row, so that rows from many benches can be put into one table. Columns that came
// later stand at the end, so that a reader counting columns still finds the earlier ones.
std::string csv(const CheckResult& result, const Diagnosis& diagnosis,
                const platform::CheckFacts& facts) {
  // Fetched once and used for the header and the rows, so that names and values stay in the same
  // columns. A run without exchanges leaves only the header, and the facts' values do not appear.
  const auto run = run_fields(result, facts);
  std::vector<std::string> header = {"a",  "op",     "b",       "expected", "read",
                                     "ok", "status", "control", "pins",     "time_s"};
  for (const auto& field : run)
    header.push_back(field.first);
  header.push_back("unsettled");
  header.push_back("diagnosis");
  std::string out = csv_row(header);
  for (const ExchangeResult& e : result.exchanges) {
    // The order has to follow `header` above: ten fixed columns, the run's facts, then unsettled
    // and diagnosis. A field added here needs its name at the same place there.
    std::vector<std::string> fields = {std::to_string(e.exercise.a),
                                       std::string(1, op_char(e.exercise.op)),
                                       std::to_string(e.exercise.b),
                                       e.expected.text(),
                                       e.read.text(),
                                       e.right ? "1" : "0",
                                       hex_byte(e.reading.status),
                                       hex_byte(e.reading.control),
                                       joined(e.wrong_pins, " "),
                                       seconds(e.duration_us)};
    for (const auto& field : run)
      fields.push_back(field.second);
    fields.push_back(joined(e.unsettled_pins, " "));
    fields.push_back(diagnosis.text());
    out += csv_row(fields);
  }
  return out;
}

// The number the other reports print for `us`, to the millisecond.
double seconds_value(uint64_t us) {
  // Goes through the text so that the rounding is the same: 1234567 gives "1.235" and so 1.235,
  // not 1.234567. Writing and reading both follow the C locale's decimal point.
  return std::strtod(seconds(us).c_str(), nullptr);
}

// Members in the order they are set, as a reader of the file sees them.
using Json = nlohmann::ordered_json;

std::string json(const CheckResult& result, const Diagnosis& diagnosis,
                 const platform::CheckFacts& facts) {
  const std::size_t total = result.exchanges.size();
  const std::size_t right = result.right_count();
  Json report;
  report["program"] = facts.program;
  report["settle_ms"] = result.settle.ms;
  report["settle"] = result.settle.text();
  // ordered_json keeps its members in a vector, so adding another member to `report` may move them
  // and leave `run` dangling. It must be filled completely before "summary" is set.
  Json& run = report["run"] = Json::object();
  for (const auto& [name, value] : run_fields(result, facts)) {
    // These three are chosen by the names run_fields gives them and stored as a list or a number.
    // If a name changes there without changing here, the value silently falls through to the last
    // branch and becomes text.
    if (name == "faults")
      run[name] = facts.faults;
    else if (name == "settle_ms")
      run[name] = result.settle.ms;
    else if (name == "duration_s")
      run[name] = seconds_value(result.duration_us);
    else
      run[name] = value;
  }
  // The percentage is cut, not rounded: 199 right of 200 gives 99, so 100 means that all were
  // right. An empty run gives 0 instead of a division by zero.
  report["summary"] = {{"total", total},
                       {"right", right},
                       {"wrong", total - right},
                       {"percent", total == 0 ? 0 : right * 100 / total},
                       {"text", summary_line(result)}};
  std::vector<std::string> faults;
  // describe needs the wiring, so result.wiring has to be set whenever the diagnosis holds
  // explaining faults.
  for (const BoardFault& fault : diagnosis.explaining)
    faults.push_back(fault.describe(*result.wiring));
  // Made an array from the start, since a default Json is null: with no wrong pins the report then
  // has [] and not null. It also makes push_back add the two pairs as one object.
  Json most_often_wrong = Json::array();
  for (const PinCount& wrong : diagnosis.most_often_wrong)
    most_often_wrong.push_back({{"pin", wrong.pin}, {"count", wrong.count}});
  report["diagnosis"] = {{"text", diagnosis.text()},
                         {"healthy", diagnosis.healthy},
                         {"faults", faults},
                         {"most_often_wrong", most_often_wrong},
                         {"unsettled_pins", diagnosis.unsettled_pins}};
  // The last member added to `report`, so the reference stays valid through the loop.
  Json& exchanges = report["exchanges"] = Json::array();
  for (const ExchangeResult& e : result.exchanges) {
    // Status and control are plain numbers here, 135 where the text formats write "0x87".
    exchanges.push_back({{"a", e.exercise.a},
                         {"op", std::string(1, op_char(e.exercise.op))},
                         {"b", e.exercise.b},
                         {"expected", e.expected.text()},
                         {"read", e.read.text()},
                         {"ok", e.right},
                         {"status", e.reading.status},
                         {"control", e.reading.control},
                         {"pins", e.wrong_pins},
                         {"time_s", seconds_value(e.duration_us)},
                         {"unsettled_pins", e.unsettled_pins}});
  }
  // A label or a host name of bytes that are no UTF-8 has them replaced by U+FFFD: the file
  // stays JSON that every reader takes, with the rest of the text as it was.
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

// RFC 4180: a field with a comma, quote or line end is quoted, its quotes doubled; fields
// are parted by place, so an empty one keeps its comma.
std::string csv_row(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    const std::string& field = fields[i];
    // Most fields need no quotes and go in as they are. Otherwise a"b becomes "a""b", and a line
    // break stays inside the quotes as part of the field.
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

// The single source of the run's facts for the writers above. The order sets the CSV columns, and
// json looks for "faults", "settle_ms" and "duration_s" by name, so renaming or moving an entry
// changes the files that readers get.
std::vector<std::pair<std::string, std::string>> run_fields(const CheckResult& result,
                                                            const platform::CheckFacts& facts) {
  // Room for 0x, up to five hex digits and the closing zero.
  char base[8];
  std::snprintf(base, sizeof base, "0x%x", result.base);
  return {{"label", facts.label},
          {"program", facts.program},
          {"version", facts.version},
          {"started", facts.started},
          {"host", facts.host},
          {"port", facts.port},
          {"base", base},
          {"circuit", facts.circuit},
          {"faults", joined_words(facts.faults)},
          {"settle_ms", std::to_string(result.settle.ms)},
          {"duration_s", seconds(result.duration_us)},
          {"settle", result.settle.text()}};
}

// Starting with to_string makes each + append to a string; op_char gives a char, which would
// otherwise be added as a number.
std::string case_name(const ExchangeResult& e) {
  return std::to_string(e.exercise.a) + op_char(e.exercise.op) + std::to_string(e.exercise.b) +
         " = " + e.expected.text();
}

// A given format name decides alone, and the file's ending counts only when `format` is empty.
// Both comparisons heed case, so "JSON" is not found. `error` is written only when nothing
// matches.
std::optional<ReportFormat> report_format(const std::string& file, const std::string& format,
                                          std::string& error) {
  struct Named {
    const char* name;
    const char* extension;
    ReportFormat format;
  };
  static constexpr Named kFormats[] = {{"tap", ".tap", ReportFormat::tap},
                                       {"junit", ".xml", ReportFormat::junit},
                                       {"csv", ".csv", ReportFormat::csv},
                                       {"json", ".json", ReportFormat::json},
                                       {"html", ".html", ReportFormat::html}};
  for (const Named& f : kFormats) {
    if (!format.empty() ? format == f.name : file.ends_with(f.extension)) return f.format;
  }
  // The messages spell out names and endings by hand, so a new row in kFormats has to be added to
  // both texts as well.
  error = !format.empty()
              ? "unbekanntes Berichtsformat '" + format + "': tap, junit, csv, json oder html"
              : "unbekannte Endung des Berichts '" + file +
                    "': .tap, .xml, .csv, .json oder .html, oder --format tap|junit|csv|json|html";
  return std::nullopt;
}

std::string render_report(ReportFormat format, const CheckResult& result,
                          const Diagnosis& diagnosis, const platform::CheckFacts& facts) {
  // Without a default label a compiler can warn when a new enumerator has no case. The empty
  // string below is reached only by a value outside the enumeration.
  switch (format) {
    case ReportFormat::tap:
      return tap(result, diagnosis, facts);
    case ReportFormat::junit:
      return junit(result, diagnosis, facts);
    case ReportFormat::csv:
      return csv(result, diagnosis, facts);
    case ReportFormat::json:
      return json(result, diagnosis, facts);
    case ReportFormat::html:
      return html_report(result, diagnosis, facts);
  }
  return "";
}

}  // namespace circuitcheck
