// A class's reports read back: the JSON reports of many benches, one row each, sorted by
// label, and those that cannot be read with the reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace circuitcheck {

// What the summary takes from one bench's report.
struct BenchRow {
  std::string file;  // the report as named on the command line
  std::string label;
  std::string host;
  std::string started;  // as the report has it: ISO 8601
  std::string program;
  long long total = 0;  // exercises
  long long right = 0;
  std::string diagnosis;
  // The faults given the bench (--fault) as its report names them, blank-separated.
  std::string faults;
  std::string html;  // the bench's HTML report beside its JSON, as named, or ""

  bool all_right() const { return total > 0 && right == total; }
};

// A report that cannot be summarised, with the reason in one German line.
struct UnreadableReport {
  std::string file;
  std::string reason;
};

struct ClassSummary {
  std::vector<BenchRow> rows;                // in the order of row_before
  std::vector<UnreadableReport> unreadable;  // in the order named
  std::size_t right_count() const;
};

// One report's text; nullopt with the German `reason` when it is no JSON or lacks a field the
// summary shows, or is the check's HTML report rather than its JSON.
std::optional<BenchRow> parse_report(const std::string& text, std::string& reason);

// Each file read and parsed, the rows sorted.
ClassSummary summarise(const std::vector<std::string>& files);

// The order of the rows: by label as people count (Platz 2 before Platz 10, capitals or not),
// reports without a label last, then by file name.
bool row_before(const BenchRow& a, const BenchRow& b);

}  // namespace circuitcheck
