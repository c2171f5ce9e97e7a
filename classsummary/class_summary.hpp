// A class's results on one page: the JSON reports of many benches read back, one row each,
// sorted by label, as a table on the terminal, an HTML page and CSV.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/program_info.hpp"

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
  std::string html;  // the bench's HTML report beside its JSON, as named, or ""

  bool all_right() const { return total > 0 && right == total; }
};

// A report that cannot be summarised, with the reason in one German line.
struct UnreadableReport {
  std::string file;
  std::string reason;
};

struct ClassSummary {
  std::vector<BenchRow> rows;                // in the order of label_before
  std::vector<UnreadableReport> unreadable;  // in the order named
  std::size_t right_count() const;
};

// One report's text; nullopt with the German `reason` when it is no JSON or lacks a field the
// summary shows.
std::optional<BenchRow> parse_report(const std::string& text, std::string& reason);

// Each file read and parsed, the rows sorted.
ClassSummary summarise(const std::vector<std::string>& files);

// The order of the rows: by label as people count (Platz 2 before Platz 10, capitals or not),
// reports without a label last, then by file name.
bool row_before(const BenchRow& a, const BenchRow& b);

// "24.12.2026 16:05" from "2026-12-24T16:05:34+01:00"; anything else as it is.
std::string shown_date(const std::string& started);

// The table for the terminal: a line per bench, the unreadable reports, the count.
std::string render_summary_text(const ClassSummary& summary);

// The class page; each bench's link to its HTML report is relative to `page`'s folder.
std::string render_summary_html(const ClassSummary& summary, const std::string& page);

// One row per report, the unreadable ones with their reason (RFC 4180, UTF-8).
std::string render_summary_csv(const ClassSummary& summary);

// --summary: the table on `out`; with --report FILE.html the page and FILE.csv beside it,
// with --report FILE.csv the CSV alone. 0 every bench right, 1 any wrong or unreadable,
// 2 a usage error or an output file that cannot be written (refused before any report is
// read). Messages on `err` in `program`'s name.
int run_class_summary(const std::vector<std::string>& files,
                      const platform::SummaryOptions& options, const char* program, std::FILE* out,
                      std::FILE* err);

// The summary for CheckInfo::summary, in `program`'s name (which must outlive it).
platform::SummaryInfo summary_info(const char* program);

}  // namespace circuitcheck
