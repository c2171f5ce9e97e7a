// What the formats share: the CSV rows, which the class summary writes too, and the seconds.
#include "circuitcheck/report/report_fields.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/circuitcheck/report/report_files.hpp"

namespace circuitcheck::reporttest {
namespace {

// The one CSV writer of the check and the class page, as Python's csv module reads it back:
// fields empty at any place, with commas, quotes and line ends, each comes back as written.
TEST(CsvRow, PythonsCsvReaderGetsEveryFieldBackAsWritten) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  const std::vector<std::vector<std::string>> rows = {
      {"", "b", ""}, {"a,b", "\"q\" r", "zwei\r\nZeilen"}, {"", ""}, {"\"", "Müller"}};
  const std::string file = ::testing::TempDir() + std::to_string(getpid()) + "rows.csv";
  {
    std::ofstream out(file, std::ios::binary);
    for (const auto& row : rows)
      out << csv_row(row);
  }
  int status = 0;
  const std::string read = python_on(
      "import csv, json, sys; "
      "print(json.dumps(list(csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")))))",
      file, status);
  std::remove(file.c_str());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nlohmann::json::parse(read), nlohmann::json(rows)) << read;
}

// A field a spreadsheet would take for a formula, whatever follows its first character, comes
// back from Python's csv module with a "'" in front and otherwise as written; any other field,
// one with "=" further on among them, comes back as it was.
TEST(CsvRow, PutsAQuoteBeforeEveryFieldThatASpreadsheetWouldTakeForAFormula) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  const std::string leads[] = {"=", "+", "-", "@", "\t", "\r"};
  const std::string rests[] = {"HYPERLINK(\"http://evil/\",\"x\")", "1+1", "3", "",
                               "cmd|' /C calc'!A0"};
  std::vector<std::string> fields;
  std::vector<std::string> expected;
  for (const std::string& lead : leads) {
    for (const std::string& rest : rests) {
      fields.push_back(lead + rest);
      expected.push_back("'" + lead + rest);
    }
  }
  for (const std::string field : {"", "a=b", " =1", "'=1", "Platz 3", "1_", "0x378"}) {
    fields.push_back(field);
    expected.push_back(field);
  }
  const std::string file = ::testing::TempDir() + std::to_string(getpid()) + "formulas.csv";
  std::ofstream(file, std::ios::binary) << csv_row(fields);
  int status = 0;
  const std::string read = python_on(
      "import csv, json, sys; "
      "print(json.dumps(next(csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")))))",
      file, status);
  std::remove(file.c_str());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nlohmann::json::parse(read), nlohmann::json(expected)) << read;
}

// Seconds to the millisecond as printf's "%.3f" rounds them, half milliseconds too, so that
// the number in JSON is the text the other formats show.
TEST(SecondsText, RoundsAsPrintfDoes) {
  for (uint64_t ms = 0; ms < 20'000; ++ms) {
    for (uint64_t rest : {0, 1, 499, 500, 501, 999}) {
      const uint64_t us = ms * 1000 + rest;
      char printed[32];
      std::snprintf(printed, sizeof printed, "%.3f", static_cast<double>(us) / 1e6);
      ASSERT_EQ(seconds_text(us), printed) << us;
    }
  }
}

}  // namespace
}  // namespace circuitcheck::reporttest
