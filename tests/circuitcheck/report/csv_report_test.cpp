// CSV as Python's csv module reads it: a header and a row per exchange with the run's facts.
#include "circuitcheck/report/csv_report.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/circuitcheck/report/report_files.hpp"

namespace circuitcheck::reporttest {
namespace {

TEST(CsvReport, PythonsCsvReaderTakesAHeaderAndOneRowPerExchangeWithTheFacts) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report(csv_report, c, "report.csv");
    int status = 0;
    const std::string out = python_on(
        "import csv,sys\n"
        "rows = list(csv.DictReader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")))\n"
        "print(len(rows), sum(r[\"ok\"] == \"0\" for r in rows),"
        " len({r[\"label\"] for r in rows}), rows[4][\"expected\"], rows[4][\"read\"],"
        " rows[4][\"pins\"], rows[4][\"time_s\"], rows[4][\"program\"], rows[4][\"base\"])\n"
        "sys.stdout.write(rows[-1][\"label\"])",
        path, status);
    EXPECT_EQ(status, 0) << out;
    // The answers begin with their sign, so that they too have the "'" against formulas.
    const char* fifth = c.total == 200         ? "'+4 1_ 10 11 13 15 17 0.020 mervolt"
                        : c.board.held.empty() ? "'+4 '+4  0.020 kordane"
                                               : "'+4 '+0 12 0.020 kordane";
    EXPECT_EQ(out, std::to_string(c.total) + " " + std::to_string(c.wrong) + " 1 " + fifth +
                       " 0x378\n" + kLabel);
  }
}

}  // namespace
}  // namespace circuitcheck::reporttest
