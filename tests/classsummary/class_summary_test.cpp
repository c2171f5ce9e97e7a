// The summary over a class's reports, on reports the check itself renders: the order of the
// rows, a report that lacks what the summary shows, text from a report that must neither
// steer a terminal nor break the page, and a label that begins with a quote in the CSV as
// python3's csv module reads it. The files, the page in a parser and the whole CSV in a reader
// are the end-to-end test's (tests/e2e/class_summary.sh).
#include "classsummary/summary_reader.hpp"
#include "classsummary/summary_rendering.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "circuitcheck/diagnosis.hpp"
#include "circuitcheck/report/json_report.hpp"
#include "tests/circuitcheck/simulated_boards.hpp"
#include "tests/support/commands.hpp"

namespace circuitcheck {
namespace {

using platform::Circuit;

// The JSON report of a check of kordane's wiring on `board`, as --report x.json writes it.
std::string report_json(const Board& board, const std::string& label) {
  const CheckResult result = check_board(kordane::check_wiring(), board);
  platform::CheckFacts facts;
  facts.program = "kordane";
  facts.version = "1.0";
  facts.port = "sim";
  facts.host = "labor-pc";
  facts.started = "2026-12-24T16:05:34+01:00";
  facts.label = label;
  return json_report(result, diagnose(result), facts);
}

BenchRow parsed(const std::string& text) {
  std::string reason;
  const auto row = parse_report(text, reason);
  EXPECT_TRUE(row) << reason;
  return row.value_or(BenchRow{});
}

TEST(ClassSummary, ReadsWhatTheCheckWrote) {
  const BenchRow row = parsed(report_json({Circuit::adder, {{12, false}}}, "Platz 3"));
  EXPECT_EQ(row.label, "Platz 3");
  EXPECT_EQ(row.host, "labor-pc");
  EXPECT_EQ(row.program, "kordane");
  EXPECT_EQ(shown_date(row.started), "24.12.2026 16:05");
  EXPECT_EQ(row.total, 512);
  EXPECT_EQ(row.right, 280);
  EXPECT_EQ(row.diagnosis, "Pin 12 hängt auf 0");
  EXPECT_FALSE(row.all_right());
  EXPECT_TRUE(parsed(report_json({Circuit::adder}, "")).all_right());
}

// Rows as a teacher counts benches: numbers by value, letters regardless of case, the
// reports without a label after the others, and equal labels by file.
TEST(ClassSummary, SortsByLabelAsPeopleCount) {
  struct Named {
    const char* label;
    const char* file;
  };
  const Named given[] = {{"Platz 10", "a.json"}, {"", "b.json"},         {"platz 9", "c.json"},
                         {"Platz 2", "z.json"},  {"Platz 02", "d.json"}, {"", "a2.json"},
                         {"Platz 2", "e.json"},  {"Bank A", "f.json"},   {"Platz 2b", "g.json"}};
  std::vector<BenchRow> rows;
  for (const Named& n : given) {
    BenchRow row;
    row.label = n.label;
    row.file = n.file;
    rows.push_back(row);
  }
  std::stable_sort(rows.begin(), rows.end(), row_before);
  std::vector<std::string> order;
  for (const BenchRow& row : rows)
    order.push_back(row.label + "|" + row.file);
  EXPECT_EQ(order, (std::vector<std::string>{"Bank A|f.json", "Platz 02|d.json", "Platz 2|e.json",
                                             "Platz 2|z.json", "Platz 2b|g.json", "platz 9|c.json",
                                             "Platz 10|a.json", "|a2.json", "|b.json"}));
}

// A report that lacks what the summary shows, or holds it as something else, is named with
// the reason, never shown with a blank.
TEST(ClassSummary, RefusesAReportThatLacksAField) {
  const nlohmann::json whole = nlohmann::json::parse(report_json({Circuit::adder}, "Platz 1"));
  struct Broken {
    const char* section;
    const char* name;
    nlohmann::json value;  // null: the member removed
    const char* reason;
  };
  const Broken cases[] = {
      {"run", "label", nullptr, "kein Prüfbericht: es fehlt run.label"},
      {"run", "host", nullptr, "kein Prüfbericht: es fehlt run.host"},
      {"run", "started", 20261224, "kein Prüfbericht: run.started ist kein Text"},
      {"run", "program", nullptr, "kein Prüfbericht: es fehlt run.program"},
      {"summary", "total", "512", "kein Prüfbericht: summary.total ist keine Anzahl"},
      {"summary", "right", -1, "kein Prüfbericht: summary.right ist keine Anzahl"},
      {"summary", "right", 513, "kein Prüfbericht: summary.right ist größer als summary.total"},
      {"diagnosis", "text", nullptr, "kein Prüfbericht: es fehlt diagnosis.text"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "." + c.name);
    nlohmann::json report = whole;
    if (c.value.is_null())
      report[c.section].erase(c.name);
    else
      report[c.section][c.name] = c.value;
    std::string reason;
    EXPECT_FALSE(parse_report(report.dump(), reason));
    EXPECT_EQ(reason, c.reason);
  }
  nlohmann::json without_run = whole;
  without_run.erase("run");
  std::string reason;
  EXPECT_FALSE(parse_report(without_run.dump(), reason));
  EXPECT_EQ(reason, "kein Prüfbericht: es fehlt run");
  EXPECT_FALSE(parse_report("[1, 2]", reason));
  EXPECT_EQ(reason, "kein Prüfbericht: kein JSON-Objekt");
  EXPECT_FALSE(parse_report("{\"run\": {\n", reason));
  EXPECT_EQ(reason, "unvollständiges JSON: es bricht nach Zeile 2, Spalte 1 ab");
  EXPECT_FALSE(parse_report("{\n  \"run\": x}", reason));
  EXPECT_EQ(reason.rfind("kein JSON: Fehler in Zeile 2", 0), 0u) << reason;
}

// A label is anybody's text: on the terminal no escape sequence gets through, on the page no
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
  EXPECT_NE(text.find("?[2J<b>Jörg & \"Ü\"</b>?1m B  labor-pc  24.12.2026 16:05  kordane   "
                      "richtig 512/512  kein Fehler\n"),
            std::string::npos)
      << text;
  const std::string page = render_summary_html(summary, "berichte/klasse.html");
  EXPECT_NE(page.find("<a href=\"Platz%20%231.html\">\xef\xbf\xbd[2J&lt;b&gt;J\xc3\xb6rg &amp; "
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
  summary.rows.push_back(parsed(report_json({Circuit::adder, {{12, false}}}, "B")));
  summary.unreadable.push_back({"c.json", "leere Datei"});
  const std::string csv = render_summary_csv(summary);
  EXPECT_NE(csv.find("\r\nA,labor-pc,2026-12-24T16:05:34+01:00,kordane,512,512,1,kein Fehler,"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\nB,labor-pc,2026-12-24T16:05:34+01:00,kordane,512,280,0,Pin 12 "),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\n,,,,,,,,c.json,,leere Datei\r\n"), std::string::npos) << csv;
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

}  // namespace
}  // namespace circuitcheck
