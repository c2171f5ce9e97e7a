// The check's result as a file for other tools: TAP version 13, JUnit XML, CSV or JSON, or as
// a page for people (HTML), each with the facts of the run (program, date, host, port, circuit,
// label) where its readers look for them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"

namespace circuitcheck {

enum class ReportFormat { tap, junit, csv, json, html };

// The format --format names, or else the one the file's extension names (.tap, .xml, .csv,
// .json, .html); nullopt with a one-line German `error` for anything else.
std::optional<ReportFormat> report_format(const std::string& file, const std::string& format,
                                          std::string& error);

std::string render_report(ReportFormat format, const CheckResult& result,
                          const Diagnosis& diagnosis, const platform::CheckFacts& facts);

// One CSV line of the fields (RFC 4180), ended by CR LF: the check's CSV and the class's.
std::string csv_row(const std::vector<std::string>& fields);

// A case's name in every report: "3+4 = +7".
std::string case_name(const ExchangeResult& exchange);

// What every report records of the run, in this order: name and value ("label", "Platz 3").
std::vector<std::pair<std::string, std::string>> run_fields(const CheckResult& result,
                                                            const platform::CheckFacts& facts);

}  // namespace circuitcheck
