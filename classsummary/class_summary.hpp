// --summary: a class's JSON reports read back into one table, on the terminal and as the
// class page and CSV beside it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/program_info.hpp"

namespace circuitcheck {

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
