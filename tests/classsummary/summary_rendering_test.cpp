// The summary shown: text from a report that must neither steer a terminal nor break the page,
// the CSV's result, and labels that begin with a quote or a formula as python3's csv module
// reads them. The
// page in a parser and the whole CSV in a reader are the end-to-end test's
// (tests/e2e/class_summary.sh).
#include "classsummary/summary_rendering.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/classsummary/check_reports.hpp"
#include "tests/support/commands.hpp"

namespace circuitcheck::summarytest {
namespace {

// A label is anybody's text: on the terminal its control characters show as escapes, on the page no
// markup, and the link to a report named with a blank or "#" stays one path.
TEST(ClassSummary, TextFromAReportStaysText) {
  ClassSummary summary;
  summary.rows.push_back(parsed(report_json({Circuit::adder},
                                            "\x1b[2J<b>Jörg & \"Ü\"</b>\xc2\x9b"
                                            "1m\nB")));
  summary.rows.back().file = "berichte/Platz 1.json";
  summary.rows.back().html = "berichte/Platz #1.html";
  const std::string text = render_summary_text(summary);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(\x1b[2J<b>Jörg & "Ü"</b>\u009b1m\nB  labor-pc  24.12.2026 16:05  )"
                      "kordane   richtig 512/512  kein Fehler\n"),
            std::string::npos)
      << text;
  const std::string page = render_summary_html(summary, "berichte/klasse.html", "");
  EXPECT_NE(
      page.find(
          "<td class=\"name\"><a href=\"Platz%20%231.html\">\xef\xbf\xbd[2J&lt;b&gt;J\xc3\xb6rg &amp; "
          "&quot;\xc3\x9c&quot;&lt;/b&gt;\xef\xbf\xbd"
          "1m\nB</a>"),
      std::string::npos)
      << page;
}

// The CSV's result is 1 or 0 as the check's ok is; an unreadable report has none, its reason
// in the last column.
TEST(ClassSummary, TheCsvResultIsOneOrZeroAsTheChecksOk) {
  ClassSummary summary;
  summary.rows.push_back(parsed(report_json({Circuit::adder}, "A")));
  summary.rows.push_back(parsed(report_json({Circuit::adder, {{12, false}}}, "B", {"12=0"})));
  summary.unreadable.push_back({"c.json", "leere Datei"});
  const std::string csv = render_summary_csv(summary);
  EXPECT_NE(csv.find("\r\nA,labor-pc,2026-12-24T16:05:34+01:00,kordane,512,512,1,kein Fehler,"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\nB,labor-pc,2026-12-24T16:05:34+01:00,kordane,512,280,0,Pin 12 "),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find(",12=0,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n,,,,,,,,,c.json,,leere Datei\r\n"), std::string::npos) << csv;
}

// A label that begins with a quote comes back whole from python3's csv module.
TEST(ClassSummary, ACsvReaderGetsALabelThatBeginsWithAQuote) {
  if (!testsupport::installed("python3")) GTEST_SKIP() << "python3 fehlt";
  ClassSummary summary;
  summary.rows.push_back(parsed(report_json({Circuit::adder}, "\"A\" B")));
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "klasse.csv";
  std::ofstream(path, std::ios::binary) << render_summary_csv(summary);
  int status = 0;
  const std::string label = testsupport::command_output(
      "python3 -c 'import csv, sys; print(next(csv.DictReader(open(sys.argv[1], newline=\"\", "
      "encoding=\"utf-8\")))[\"label\"], end=\"\")' " +
          path,
      status);
  std::remove(path.c_str());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(label, "\"A\" B");
}

// Whatever a report holds that a spreadsheet would take for a formula, in any column, comes
// back from python3's csv module with a "'" in front; the counts and the result, which the
// summary writes itself, stay numbers.
TEST(ClassSummary, TheCsvPutsAQuoteBeforeEveryFieldThatWouldBeAFormula) {
  if (!testsupport::installed("python3")) GTEST_SKIP() << "python3 fehlt";
  const std::string formula = "HYPERLINK(\"http://evil/\",\"x\")";
  ClassSummary summary;
  nlohmann::json expected = nlohmann::json::array();
  for (const std::string lead : {"=", "+", "-", "@", "\t", "\r"}) {
    BenchRow row = parsed(report_json({Circuit::adder}, lead + formula, {lead + "aufgabe3.txt"}));
    row.host = lead + "host";
    row.diagnosis = lead + "1+1";
    row.file = lead + "platz.json";
    row.html = lead + "platz.html";
    summary.rows.push_back(row);
    expected.push_back({"'" + lead + formula, "'" + lead + "host", row.started, "kordane", "512",
                        "512", "1", "'" + lead + "1+1", "'" + lead + "aufgabe3.txt",
                        "'" + lead + "platz.json", "'" + lead + "platz.html", ""});
  }
  summary.unreadable.push_back({"=kaputt.json", "leere Datei"});
  expected.push_back({"", "", "", "", "", "", "", "", "", "'=kaputt.json", "", "leere Datei"});
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "formeln.csv";
  std::ofstream(path, std::ios::binary) << render_summary_csv(summary);
  int status = 0;
  const std::string read = testsupport::command_output(
      "python3 -c 'import csv, json, sys; print(json.dumps(list(csv.reader(open(sys.argv[1], "
      "newline=\"\", encoding=\"utf-8\")))[1:]))' " +
          path,
      status);
  std::remove(path.c_str());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nlohmann::json::parse(read), expected) << read;
}

// --label with --summary names the page, in its title and its heading, as text; without it the
// page keeps its plain title. Each row shows the faults given its bench beside its diagnosis.
TEST(ClassSummary, ThePageHasTheClassAsItsTitleAndEachBenchsGivenFaults) {
  ClassSummary summary;
  summary.rows.push_back(
      parsed(report_json({Circuit::adder, {{12, false}}}, "Platz 10", {"@aufgabe3.txt", "12=0"})));
  struct Case {
    const char* title;
    const char* shown;
  } cases[] = {{"Klasse 10b", "Klasse 10b"},
               {"10b <i>&</i>", "10b &lt;i&gt;&amp;&lt;/i&gt;"},
               {"", "Prüfung der Klasse"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string page = render_summary_html(summary, "klasse.html", c.title);
    EXPECT_NE(page.find(std::string("<title>") + c.shown + "</title>"), std::string::npos) << page;
    EXPECT_NE(page.find(std::string("<h1>") + c.shown + "</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td class=\"diagnosis\">Pin 12 hängt auf 0</td>"
                        "<td class=\"faults\">@aufgabe3.txt 12=0</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("td.name,td.result{white-space:nowrap}"), std::string::npos);
  }
}

}  // namespace
}  // namespace circuitcheck::summarytest
