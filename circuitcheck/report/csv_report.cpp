#include "circuitcheck/report/csv_report.hpp"

#include <vector>

#include "circuitcheck/report/report_fields.hpp"

namespace circuitcheck {

// One row per exchange; the run's facts and the diagnosis stand in columns of their own on
// every row, so that rows from many benches can be put into one table. Columns that came
// later stand at the end, so that a reader counting columns still finds the earlier ones.
std::string csv_report(const CheckResult& result, const Diagnosis& diagnosis,
                       const platform::CheckFacts& facts) {
  const std::vector<RunField> run = run_fields(result, facts);
  std::vector<std::string> header = {"a",  "op",     "b",       "expected", "read",
                                     "ok", "status", "control", "pins",     "time_s"};
  for (const RunField& field : run)
    header.push_back(field.name);
  header.push_back("unsettled");
  header.push_back("diagnosis");
  std::string out = csv_row(header);
  for (const ExchangeResult& e : result.exchanges) {
    std::vector<std::string> fields = {std::to_string(e.exercise.a),
                                       std::string(1, op_char(e.exercise.op)),
                                       std::to_string(e.exercise.b),
                                       e.expected.text(),
                                       e.read.text(),
                                       e.right ? "1" : "0",
                                       hex_byte(e.reading.status),
                                       hex_byte(e.reading.control),
                                       joined_pins(e.wrong_pins, " "),
                                       seconds_text(e.duration_us)};
    for (const RunField& field : run)
      fields.push_back(field_text(field.value));
    fields.push_back(joined_pins(e.unsettled_pins, " "));
    fields.push_back(diagnosis.text());
    out += csv_row(fields);
  }
  return out;
}

}  // namespace circuitcheck
