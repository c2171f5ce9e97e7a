// Reports for the summary's tests as the check itself renders them, and read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuitcheck/diagnosis.hpp"
#include "circuitcheck/report/json_report.hpp"
#include "classsummary/summary_reader.hpp"
#include "tests/circuitcheck/simulated_boards.hpp"

namespace circuitcheck::summarytest {

using platform::Circuit;

// The JSON report of a check of kordane's wiring on `board`, as --report x.json writes it, with
// the --fault values as given.
inline std::string report_json(const Board& board, const std::string& label,
                               const std::vector<std::string>& faults = {}) {
  const CheckResult result = check_board(kordane::check_wiring(), board);
  platform::CheckFacts facts;
  facts.program = "kordane";
  facts.version = "1.0";
  facts.port = "sim";
  facts.host = "labor-pc";
  facts.started = "2026-12-24T16:05:34+01:00";
  facts.label = label;
  facts.faults = faults;
  return json_report(result, diagnose(result), facts);
}

inline BenchRow parsed(const std::string& text) {
  std::string reason;
  const auto row = parse_report(text, reason);
  EXPECT_TRUE(row) << reason;
  return row.value_or(BenchRow{});
}

}  // namespace circuitcheck::summarytest
