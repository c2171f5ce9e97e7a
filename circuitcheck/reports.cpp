/*
 * Renders a check's result as TAP, JUnit XML, CSV or JSON, in each case by appending to a string,
 * with escaping done by a helper for that syntax. report_format first turns the option or the
 * file's ending into an enumerator, and render_report then calls the matching writer. The writers
 * only read the result and the diagnosis and keep nothing between calls. Times are worked out from
 * the settle time per case, not measured. JUnit and JSON take the program's name from the wiring,
 * so that has to be set even for a run without exchanges.
 */
#include "circuitcheck/reports.hpp"

#include <cstdio>

#include "circuitcheck/text_output.hpp"

namespace circuitcheck {
namespace {

// Pads to two digits, so 7 is written "0x07".
std::string hex_byte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

// The separator goes in front of each pin but the first: {2, 3} with " " gives "2 3". With ", "
// the result also serves as the inside of a YAML or JSON list, where no pins leave [].
std::string joined(const std::vector<int>& pins, const char* separator) {
  std::string text;
  for (int pin : pins)
    text += (text.empty() ? "" : separator) + std::to_string(pin);
  return text;
}

// Used by TAP and JUnit, which each escape the whole sentence for their own syntax.
std::string failure_message(const ExchangeResult& e) {
  return "expected " + e.expected + ", read " + shown_or_nothing(e.read);
}

// A YAML double-quoted scalar: backslash and quote escaped, control characters as \xNN.
std::string yaml_quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // A line feed becomes \x0a, so the value stays on one line and cannot break the indented
      // block. The unsigned cast in the test lets UTF-8 bytes through.
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The plan 1..N comes first and needs one numbered line per exchange. Only wrong cases get the
// indented block from --- to ..., and the diagnosis and summary follow as comments.
std::string tap(const CheckResult& result, const Diagnosis& diagnosis) {
  std::string out = "TAP version 14\n1.." + std::to_string(result.exchanges.size()) + "\n";
  std::size_t n = 0;
  for (const ExchangeResult& e : result.exchanges) {
    out += (e.right ? "ok " : "not ok ") + std::to_string(++n) + " - " + case_name(e) + "\n";
    if (e.right) continue;
    out += "  ---\n";
    out += "  message: " + yaml_quoted(failure_message(e)) + "\n";
    out += "  expected: " + yaml_quoted(e.expected) + "\n";
    out += "  read: " + yaml_quoted(e.read) + "\n";
    out += "  status: " + yaml_quoted(hex_byte(e.reading.status)) + "\n";
    out += "  control: " + yaml_quoted(hex_byte(e.reading.control)) + "\n";
    out += "  pins: [" + joined(e.wrong_pins, ", ") + "]\n";
    out += "  ...\n";
  }
  out += "# Diagnose: " + diagnosis.text() + "\n";
  out += "# " + summary_line(result) + "\n";
  return out;
}

// Works through the text once, character by character, so the & of an entity just written is not
// escaped again: a<b gives a&lt;b. Apostrophe and quote are covered too, which lets the result
// stand in an attribute.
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
      default:
        // XML 1.0 allows no control characters but tab and line ends.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
          out += c;
        else
          out += '?';
    }
  }
  return out;
}

// Dividing by 1000.0 and not 1000 keeps the fraction: 1500 gives "1.500".
std::string seconds(int ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ms / 1000.0);
  return text;
}

std::string junit(const CheckResult& result, const Diagnosis& diagnosis) {
  const std::string program = result.wiring->program;
  const std::size_t total = result.exchanges.size();
  const std::size_t failures = total - result.right_count();
  // Each case counts as one settle time, so 200 cases of 50 ms give 10000 ms, written "10.000".
  // The suites below use the same rule for their own number of cases.
  const int total_ms = static_cast<int>(total) * result.settle_ms;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<testsuites name=\"" + xml_escaped(program) + "\" tests=\"" + std::to_string(total) +
         "\" failures=\"" + std::to_string(failures) + "\" errors=\"0\" time=\"" +
         seconds(total_ms) + "\">\n";
  for (Op op : {Op::plus, Op::minus}) {
    const std::string suite = program + (op == Op::plus ? ".plus" : ".minus");
    std::size_t tests = 0;
    std::size_t wrong = 0;
    // A first pass only counts, because the suite's opening tag needs the numbers before the cases
    // are written in a second pass. Both passes must pick exchanges by the same test.
    for (const ExchangeResult& e : result.exchanges)
      if (e.exercise.op == op) {
        ++tests;
        wrong += e.right ? 0 : 1;
      }
    out += "  <testsuite name=\"" + xml_escaped(suite) + "\" tests=\"" + std::to_string(tests) +
           "\" failures=\"" + std::to_string(wrong) + "\" errors=\"0\" skipped=\"0\" time=\"" +
           seconds(static_cast<int>(tests) * result.settle_ms) + "\">\n";
    for (const ExchangeResult& e : result.exchanges) {
      if (e.exercise.op != op) continue;
      out += "    <testcase name=\"" + xml_escaped(case_name(e)) + "\" classname=\"" +
             xml_escaped(suite) + "\" time=\"" + seconds(result.settle_ms) + "\"";
      if (e.right) {
        out += "/>\n";
        continue;
      }
      out += ">\n      <failure message=\"" + xml_escaped(failure_message(e)) +
             "\" type=\"wrong answer\">" +
             xml_escaped("status " + hex_byte(e.reading.status) + ", control " +
                         hex_byte(e.reading.control) + ", pins differing: " +
                         (e.wrong_pins.empty() ? "none" : joined(e.wrong_pins, " "))) +
             "</failure>\n    </testcase>\n";
    }
    // The diagnosis is about the whole run, so both suites carry the same text.
    out += "    <system-out>" + xml_escaped("Diagnose: " + diagnosis.text()) +
           "</system-out>\n  </testsuite>\n";
  }
  return out + "</testsuites>\n";
}

// RFC 4180: a field with a comma, quote or line end is quoted, its quotes doubled.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  // Reached only when the field needs quotes: a"b becomes "a""b".
  std::string out = "\"";
  for (char c : text)
    out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// One row per exchange, without the diagnosis. The header is a fixed text, so its nine names have
// to be kept in step with `fields` below.
std::string csv(const CheckResult& result) {
  std::string out = "a,op,b,expected,read,ok,status,control,pins\r\n";
  for (const ExchangeResult& e : result.exchanges) {
    const std::string fields[] = {std::to_string(e.exercise.a),
                                  std::string(1, op_char(e.exercise.op)),
                                  std::to_string(e.exercise.b),
                                  e.expected,
                                  e.read,
                                  e.right ? "1" : "0",
                                  hex_byte(e.reading.status),
                                  hex_byte(e.reading.control),
                                  joined(e.wrong_pins, " ")};
    std::string row;
    for (const std::string& field : fields) {
      // A row that is still empty marks the first field. This holds because that field is a number
      // and never empty; later fields may be empty and still get their comma.
      if (!row.empty()) row += ',';
      row += csv_field(field);
    }
    out += row + "\r\n";
  }
  return out;
}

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

// Writes the syntax by hand, so commas, brackets and quotes have to balance across the pieces.
// Text goes through json_string; numbers and true or false go in bare.
std::string json(const CheckResult& result, const Diagnosis& diagnosis) {
  const std::size_t total = result.exchanges.size();
  const std::size_t right = result.right_count();
  std::string out = "{\n  \"program\": " + json_string(result.wiring->program) + ",\n";
  out += "  \"settle_ms\": " + std::to_string(result.settle_ms) + ",\n";
  // The percentage is rounded down, 2 right of 3 giving 66, and the test for zero keeps an empty
  // run from dividing by zero.
  out += "  \"summary\": {\"total\": " + std::to_string(total) +
         ", \"right\": " + std::to_string(right) + ", \"wrong\": " + std::to_string(total - right) +
         ", \"percent\": " + std::to_string(total == 0 ? 0 : right * 100 / total) +
         ", \"text\": " + json_string(summary_line(result)) + "},\n";
  out += "  \"diagnosis\": {\"text\": " + json_string(diagnosis.text()) +
         ", \"healthy\": " + (diagnosis.healthy ? "true" : "false") + ", \"faults\": [";
  for (std::size_t i = 0; i < diagnosis.explaining.size(); ++i)
    out += (i > 0 ? ", " : "") + json_string(diagnosis.explaining[i].describe());
  out += "], \"most_often_wrong\": [";
  for (std::size_t i = 0; i < diagnosis.most_often_wrong.size(); ++i)
    out += (i > 0 ? ", " : "") + std::string("{\"pin\": ") +
           std::to_string(diagnosis.most_often_wrong[i].pin) +
           ", \"count\": " + std::to_string(diagnosis.most_often_wrong[i].count) + "}";
  out += "]},\n  \"exchanges\": [";
  // The comma stands before each object but the first, so none is left hanging before the closing
  // bracket. With no exchanges the list still closes as an empty array.
  for (std::size_t i = 0; i < total; ++i) {
    const ExchangeResult& e = result.exchanges[i];
    // The std::string around the choice is needed: it yields a char pointer, and two of those
    // cannot be joined with +.
    out += std::string(i > 0 ? "," : "") + "\n    {\"a\": " + std::to_string(e.exercise.a) +
           ", \"op\": " + json_string(std::string(1, op_char(e.exercise.op))) +
           ", \"b\": " + std::to_string(e.exercise.b) +
           ", \"expected\": " + json_string(e.expected) + ", \"read\": " + json_string(e.read) +
           ", \"ok\": " + (e.right ? "true" : "false") +
           ", \"status\": " + std::to_string(e.reading.status) +
           ", \"control\": " + std::to_string(e.reading.control) + ", \"pins\": [" +
           joined(e.wrong_pins, ", ") + "]}";
  }
  return out + "\n  ]\n}\n";
}

bool ends_with(const std::string& text, const std::string& end) {
  // The length is tested first, since the subtraction would wrap round for a text shorter than
  // `end`. "a.csv" with ".csv" compares from position 1.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string case_name(const ExchangeResult& e) {
  return std::to_string(e.exercise.a) + op_char(e.exercise.op) + std::to_string(e.exercise.b) +
         " = " + e.expected;
}

// The ending is looked at only when no format is named, so "tap" with "x.json" gives TAP. With
// neither known the result is nullopt and `error` holds the message; on success `error` is left as
// it was.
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
                                       {"json", ".json", ReportFormat::json}};
  for (const Named& f : kFormats) {
    if (!format.empty() ? format == f.name : ends_with(file, f.extension)) return f.format;
  }
  // The choices are written out in both messages, separate from the table, so a new format has to
  // be added in each.
  error = !format.empty() ? "unbekanntes Berichtsformat '" + format + "': tap, junit, csv oder json"
                          : "unbekannte Endung des Berichts '" + file +
                                "': .tap, .xml, .csv oder .json, oder --format tap|junit|csv|json";
  return std::nullopt;
}

std::string render_report(ReportFormat format, const CheckResult& result,
                          const Diagnosis& diagnosis) {
  // A new enumerator needs its own case here; a value without one ends in the empty string below.
  switch (format) {
    case ReportFormat::tap:
      return tap(result, diagnosis);
    case ReportFormat::junit:
      return junit(result, diagnosis);
    case ReportFormat::csv:
      return csv(result);
    case ReportFormat::json:
      return json(result, diagnosis);
  }
  return "";
}

}  // namespace circuitcheck
