// The table of formats: chosen by --format or the extension, and every format's reader on one
// board with a restless pin.
#include "circuitcheck/report/report_formats.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "circuitcheck/report/csv_report.hpp"
#include "circuitcheck/report/json_report.hpp"
#include "circuitcheck/report/junit_report.hpp"
#include "circuitcheck/report/tap_report.hpp"
#include "tests/circuitcheck/report/report_files.hpp"

namespace circuitcheck::reporttest {
namespace {

// A board with a restless pin, checked with auto: each format's reader finds the pin in every
// exchange, the diagnosis and the settle mode.
TEST(Reports, EachReaderFindsTheRestlessPinItsDiagnosisAndTheSettleMode) {
  if (!have("prove") || !have("xmllint") || !have("python3"))
    GTEST_SKIP() << "prove, xmllint oder python3 fehlt";
  // Pin 13 is the restless one. It spoils every exchange, so wrong equals total at 200.
  const BoardCase c{mervolt::check_wiring(),
                    {Circuit::adder_bcd, {}, {}, {13}},
                    200,
                    200,
                    "Pin 13 kommt nicht zur Ruhe (offener Eingang oder Schwingung?)"};
  // This mode appears in the reports as "auto:1", with 1 as the settle time in milliseconds.
  const platform::Settle settle = platform::Settle::quiet_for(1);
  // Each call checks the board anew and writes one format under its own name, so all four reports
  // describe the same board and settle mode.
  const auto path = [&](RenderReport render, const char* name) {
    return write_report(render, c, name, "Platz 1", settle);
  };
  int status = 0;
  const std::string tap = path(tap_report, "restless.tap");
  // With -e cat, prove runs cat on the file as if it were a test script, and so parses the report
  // exactly as written.
  const std::string proved = output_of("prove -e cat " + tap, status);
  EXPECT_NE(proved.find("Failed 200/200 subtests"), std::string::npos) << proved;
  EXPECT_EQ(proved.find("Parse errors"), std::string::npos) << proved;
  // The totals prove prints do not show comments or the failures' blocks, so these are looked up
  // in the file's own text.
  const std::string tap_text = text_of(tap);
  EXPECT_NE(tap_text.find("# settle: \"auto:1\"\n"), std::string::npos);
  EXPECT_NE(tap_text.find(", nicht zur Ruhe: Pin 13\"\n"), std::string::npos);
  EXPECT_NE(tap_text.find("  unsettled: [13]\n"), std::string::npos);
  EXPECT_NE(tap_text.find("# Diagnose: " + std::string(c.diagnosis) + "\n"), std::string::npos);

  const std::string xml = path(junit_report, "restless.xml");
  const std::string schema = std::string(CIRCUITCHECK_TEST_DIR) + "/junit.xsd";
  const std::string valid = output_of("xmllint --noout --schema " + schema + " " + xml, status);
  EXPECT_EQ(status, 0) << valid;
  // The failure type sets an unsettled pin apart from a plain wrong sum. The second suite's
  // system-out is compared whole, so it must hold the diagnosis line and nothing else.
  const std::pair<const char*, std::string> values[] = {
      {"count(//failure[@type='nicht zur Ruhe'])", "200"},
      {"string(//testsuite[1]/properties/property[@name='settle']/@value)", "auto:1"},
      {"string(//testsuite[2]/system-out)", "Diagnose: " + std::string(c.diagnosis)}};
  for (const auto& [xpath, expected] : values)
    EXPECT_EQ(output_of("xmllint --xpath \"" + std::string(xpath) + "\" " + xml, status, true),
              expected + "\n")
        << xpath;

  // DictReader takes the first line as the header, leaving one row per exchange. Collecting the
  // values in sets shows that all 200 rows agree: a single row without the pin would add a second
  // member to {'13'}.
  const std::string csv = python_on(
      "import csv,sys\n"
      "rows = list(csv.DictReader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")))\n"
      "print(len(rows), {r[\"unsettled\"] for r in rows}, {r[\"settle\"] for r in rows},"
      " rows[0][\"settle_ms\"])\n"
      "sys.stdout.write(rows[-1][\"diagnosis\"])",
      path(csv_report, "restless.csv"), status);
  EXPECT_EQ(status, 0) << csv;
  EXPECT_EQ(csv, "200 {'13'} {'auto:1'} 1\n" + std::string(c.diagnosis));

  // The settle mode stands both at the top level and under run, and both are read. The all() folds
  // the 200 exchanges into one True, which needs each to name pin 13 alone and to be not ok.
  const std::string json = python_on(
      "import json,sys\n"
      "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
      "print(d[\"settle\"], d[\"run\"][\"settle\"], d[\"settle_ms\"],"
      " d[\"diagnosis\"][\"unsettled_pins\"], d[\"diagnosis\"][\"healthy\"],"
      " all(x[\"unsettled_pins\"] == [13] and not x[\"ok\"] for x in d[\"exchanges\"]))\n"
      "sys.stdout.write(d[\"diagnosis\"][\"text\"])",
      path(json_report, "restless.json"), status);
  EXPECT_EQ(status, 0) << json;
  EXPECT_EQ(json, "auto:1 auto:1 1 [13] False True\n" + std::string(c.diagnosis));
}

// A given format wins over the extension: "a.tap" with "junit" yields junit. An unknown one is
// refused without falling back, so "a.tap" with "xml" fails, xml being an extension and not a
// format's name. A bare "tap" has no extension, and "-" works once a format is given.
TEST(ReportFormat, IsChosenByTheFormatOptionOrElseTheExtension) {
  struct Case {
    const char* file;
    const char* format;
    const char* chosen;  // "": refused
  } cases[] = {
      {"a.tap", "", "tap"},   {"a.xml", "", "junit"},    {"a.csv", "", "csv"},
      {"a.json", "", "json"}, {"a.txt", "json", "json"}, {"a.tap", "junit", "junit"},
      {"a.html", "", "html"}, {"-", "html", "html"},     {"a.htm", "", ""},
      {"a.txt", "", ""},      {"tap", "", ""},           {"a.tap", "xml", ""},
  };
  for (const Case& c : cases) {
    // Declared anew for each case, so that a refusal's text cannot linger into the next one.
    std::string error;
    const ReportFormat* chosen = report_format(c.file, c.format, error);
    // A null result is turned into "" first, since a std::string must not be built from a null
    // pointer.
    EXPECT_EQ(std::string(chosen ? chosen->name : ""), c.chosen) << c.file << " " << c.format;
    // Exactly one of the two comes back: a format with no error text, or a null pointer with one.
    EXPECT_EQ(error.empty(), chosen != nullptr) << error;
  }
}

// The refusals name every format the table has, by name and by extension.
TEST(ReportFormat, RefusalsNameEveryFormat) {
  // Shared by both calls on purpose of the comparison below: the second refusal must replace the
  // first text, not add to it.
  std::string error;
  // Neither the format nor the extension is known here, and the message speaks of the format only.
  EXPECT_EQ(report_format("a.txt", "xml", error), nullptr);
  EXPECT_EQ(error, "unbekanntes Berichtsformat 'xml': tap, junit, csv, json oder html");
  EXPECT_EQ(report_format("a.txt", "", error), nullptr);
  EXPECT_EQ(error,
            "unbekannte Endung des Berichts 'a.txt': .tap, .xml, .csv, .json oder .html, oder "
            "--format tap|junit|csv|json|html");
}

}  // namespace
}  // namespace circuitcheck::reporttest
