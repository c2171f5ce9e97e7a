#include "circuitcheck/report/json_report.hpp"

#include <nlohmann/json.hpp>
#include <vector>

#include "circuitcheck/report/json_schema.hpp"
#include "circuitcheck/report/report_fields.hpp"
#include "circuitcheck/text_output.hpp"

namespace circuitcheck {
namespace {

// Members in the order they are set, as a reader of the file sees them.
using Json = nlohmann::ordered_json;

// Seconds as a number, to the millisecond the other reports print.
double seconds(uint64_t us) {
  return static_cast<double>(shown_milliseconds(us)) / 1000;
}

// A fact as JSON has it: numbers as numbers, the list as an array, the port's address as the
// text the other formats show.
Json json_value(const RunValue& value) {
  return std::visit(Overloaded{[](const std::string& text) { return Json(text); },
                               [](int number) { return Json(number); },
                               [](PortAddress base) { return Json(field_text(base)); },
                               [](Duration duration) { return Json(seconds(duration.us)); },
                               [](const Moment& moment) { return Json(moment.iso); },
                               [](const std::vector<std::string>& words) { return Json(words); }},
                    value);
}

}  // namespace

std::string json_report(const CheckResult& result, const Diagnosis& diagnosis,
                        const platform::CheckFacts& facts) {
  namespace schema = json_schema;
  const std::size_t total = result.exchanges.size();
  const std::size_t right = result.right_count();
  Json report;
  report[schema::kProgram] = facts.program;
  report[schema::kSettleMs] = result.settle.given_ms();
  report[schema::kSettle] = result.settle.text();
  Json& run = report[schema::kRun] = Json::object();
  for (const RunField& field : run_fields(result, facts))
    run[field.name] = json_value(field.value);
  report[schema::kSummary] = {{schema::summary::kTotal, total},
                              {schema::summary::kRight, right},
                              {schema::summary::kWrong, total - right},
                              {schema::summary::kPercent, total == 0 ? 0 : right * 100 / total},
                              {schema::summary::kText, summary_line(result)}};
  Json faults = Json::array();
  for (const BoardFault& fault : diagnosis.explaining) {
    Json& entry = faults.emplace_back(
        Json{{schema::fault::kKind, fault.kind_name()}, {schema::fault::kPins, fault.pins()}});
    if (fault.kind == BoardFault::Kind::stuck) entry[schema::fault::kLevel] = fault.level ? 1 : 0;
    entry[schema::fault::kText] = fault.describe(*result.wiring);
  }
  Json most_often_wrong = Json::array();
  for (const PinCount& wrong : diagnosis.most_often_wrong)
    most_often_wrong.push_back(
        {{schema::diagnosis::kPin, wrong.pin}, {schema::diagnosis::kCount, wrong.count}});
  Json late_pins = Json::array();
  for (const LateAnswerPin& late : diagnosis.late_pins)
    late_pins.push_back(
        {{schema::diagnosis::kPin, late.pin}, {schema::diagnosis::kDelayMs, late.delay_ms}});
  report[schema::kDiagnosis] = {{schema::diagnosis::kText, diagnosis.text()},
                                {schema::diagnosis::kHealthy, diagnosis.healthy},
                                {schema::diagnosis::kFaults, faults},
                                {schema::diagnosis::kMostOftenWrong, most_often_wrong},
                                {schema::diagnosis::kUnsettledPins, diagnosis.unsettled_pins},
                                {schema::diagnosis::kLatePins, late_pins}};
  Json& exchanges = report[schema::kExchanges] = Json::array();
  for (const ExchangeResult& e : result.exchanges) {
    namespace exchange = schema::exchange;
    exchanges.push_back({{exchange::kA, e.exercise.a},
                         {exchange::kOp, std::string(1, op_char(e.exercise.op))},
                         {exchange::kB, e.exercise.b},
                         {exchange::kExpected, e.expected.text()},
                         {exchange::kRead, e.read.text()},
                         {exchange::kOk, e.right},
                         {exchange::kStatus, e.reading.status},
                         {exchange::kControl, e.reading.control},
                         {exchange::kPins, e.wrong_pins},
                         {exchange::kTimeS, seconds(e.duration_us)},
                         {exchange::kUnsettledPins, e.unsettled_pins}});
  }
  // A label or a host name of bytes that are no UTF-8 has them replaced by U+FFFD: the file
  // stays JSON that every reader takes, with the rest of the text as it was.
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace circuitcheck
