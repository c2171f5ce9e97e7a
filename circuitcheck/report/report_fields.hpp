// What the check's report formats share: a case's name and its failure in words, the run's
// facts by name with their typed values, and the way the text formats write bytes, pins,
// seconds and CSV rows.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "circuitcheck/check_run.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

// A case's name in every report: "3+4 = +7".
std::string case_name(const ExchangeResult& exchange);

// "erwartet +4, gelesen +0", with the pins that would not keep still.
std::string failure_message(const ExchangeResult& exchange);

// A fact of the run as each format gets it, to write in its own way: text, a number, the
// port's address, a duration, a moment or a list of words.
struct PortAddress {
  uint16_t value;
};
struct Duration {
  uint64_t us;
};
struct Moment {
  std::string iso;  // local date and time, ISO 8601 with the zone's offset; "" when unknown
};
using RunValue =
    std::variant<std::string, int, PortAddress, Duration, Moment, std::vector<std::string>>;
struct RunField {
  const char* name;   // as json_schema::run names it
  const char* title;  // as a person reads it on the page: "Beginn"
  RunValue value;
};

// The writers of a RunValue's kinds as one, for std::visit.
template <class... Writers>
struct Overloaded : Writers... {
  using Writers::operator()...;
};

// What every report records of the run, in this order ("label", "Name", "Platz 3"). A circuit that
// is not there (a real board) is empty text, as readers have always found it.
std::vector<RunField> run_fields(const CheckResult& result, const platform::CheckFacts& facts);

// A fact as the text formats write it: "0x378", "10.240", the list parted by blanks.
std::string field_text(const RunValue& value);

// "0x87"
std::string hex_byte(uint8_t value);

// "10 11 13" or "10, 11, 13"
std::string joined_pins(const std::vector<int>& pins, const char* separator);

// A duration to the millisecond, as every report gives it: the milliseconds, and as seconds
// in text ("10.240").
uint64_t shown_milliseconds(uint64_t us);
std::string seconds_text(uint64_t us);

// One CSV line of the fields (RFC 4180), ended by CR LF: the check's CSV and the class's. A
// field that begins with = + - @, a tab or a carriage return has a "'" in front, so that no
// spreadsheet takes it for a formula.
std::string csv_row(const std::vector<std::string>& fields);

}  // namespace circuitcheck
