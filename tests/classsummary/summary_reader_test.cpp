// The class's reports read back: what the check wrote, the order of the rows, and a report
// that lacks what the summary shows. The files are the end-to-end test's
// (tests/e2e/class_summary.sh).
#include "classsummary/summary_reader.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "circuitcheck/report/html_report.hpp"
#include "classsummary/summary_rendering.hpp"
#include "platform/program_info.hpp"
#include "tests/classsummary/check_reports.hpp"

namespace circuitcheck::summarytest {
namespace {

TEST(ClassSummary, ReadsWhatTheCheckWrote) {
  const BenchRow row = parsed(
      report_json({Circuit::adder, {{12, false}}}, "Platz 3", {"@aufgabe3.txt", "swap:10,11"}));
  EXPECT_EQ(row.label, "Platz 3");
  EXPECT_EQ(row.host, "labor-pc");
  EXPECT_EQ(row.program, "kordane");
  EXPECT_EQ(shown_date(row.started), "24.12.2026 16:05");
  EXPECT_EQ(row.total, 512);
  EXPECT_EQ(row.right, 280);
  EXPECT_EQ(row.diagnosis, "Pin 12 hängt auf 0");
  EXPECT_EQ(row.faults, "@aufgabe3.txt swap:10,11");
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
      {"run", "faults", nullptr, "kein Prüfbericht: es fehlt run.faults"},
      {"run", "faults", "12=0", "kein Prüfbericht: run.faults ist keine Liste von Texten"},
      {"run", "faults", {"12=0", 3}, "kein Prüfbericht: run.faults ist keine Liste von Texten"},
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

// An HTML report among the JSON ones, as berichte/* names them: told by how it begins, however it
// is named, with the way to the JSON beside it; JSON that only holds such a text stays JSON.
TEST(ClassSummary, NamesAnHtmlReportForTheJsonBesideIt) {
  const std::string html_reason = "HTML-Bericht – --summary liest die .json daneben";
  const CheckResult result = check_board(kordane::check_wiring(), {Circuit::adder});
  struct Case {
    std::string text;
    std::string reason;  // the start of it
  } cases[] = {
      {html_report(result, diagnose(result), {}), html_reason},
      {"<!DOCTYPE html>\n<title>x</title>\n", html_reason},
      {"\xef\xbb\xbf\n  <!doctype HTML>", html_reason},
      {"<html lang=\"de\">", html_reason},
      {"<?xml version=\"1.0\"?>", "kein JSON: Fehler in Zeile 1, Spalte 1"},
      {"\"<!DOCTYPE html>\"", "kein Prüfbericht: kein JSON-Objekt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string reason;
    EXPECT_FALSE(parse_report(c.text, reason));
    EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
  }
}

// A row links to NAME.html beside NAME.json only where that is a regular file itself: a
// symbolic link, to a file outside or even to a page in the same folder, may lead anywhere,
// and the class page would send its readers there.
TEST(ClassSummary, LinksOnlyAPageThatIsARegularFileBesideItsReport) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / ("seiten-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const struct {
    const char* name;
    void (*beside)(const fs::path& html);
    bool linked;
  } cases[] = {
      {"echt", [](const fs::path& html) { std::ofstream(html) << "<!DOCTYPE html>"; }, true},
      {"passwd", [](const fs::path& html) { fs::create_symlink("/etc/passwd", html); }, false},
      {"nachbar",
       [](const fs::path& html) { fs::create_symlink(html.parent_path() / "echt.html", html); },
       false},
      {"ordner", [](const fs::path& html) { fs::create_directory(html); }, false},
      {"ohne", [](const fs::path&) {}, false},
  };
  std::vector<std::string> files;
  for (const auto& c : cases) {
    const fs::path json = folder / (std::string(c.name) + ".json");
    std::ofstream(json) << report_json({Circuit::adder}, c.name);
    c.beside(folder / (std::string(c.name) + ".html"));
    files.push_back(json.string());
  }
  const ClassSummary summary = summarise(files);
  ASSERT_EQ(summary.rows.size(), std::size(cases));
  const std::string page = render_summary_html(summary, (folder / "klasse.html").string(), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto row = std::find_if(summary.rows.begin(), summary.rows.end(),
                                  [&](const BenchRow& r) { return r.label == c.name; });
    ASSERT_NE(row, summary.rows.end());
    EXPECT_EQ(row->html, c.linked ? (folder / "echt.html").string() : "");
    const bool has_link =
        page.find("href=\"" + std::string(c.name) + ".html\"") != std::string::npos;
    EXPECT_EQ(has_link, c.linked);
  }
  EXPECT_EQ(page.find("passwd\""), std::string::npos) << page;
  EXPECT_EQ(page.find("href=\"../"), std::string::npos) << page;
  fs::remove_all(folder);
}

// What is no regular file, or far larger than a report, is named unreadable without being
// read: a FIFO is not waited on, a device not read for ever.
TEST(ClassSummary, NamesWhatIsNoReportFileUnreadable) {
  const std::string dir = ::testing::TempDir();
  const std::string fifo = dir + "bericht.fifo";
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = dir + "riesig.json";
  std::ofstream(large).close();
  std::filesystem::resize_file(large, (16 << 20) + 1);
  const ClassSummary summary = summarise({fifo, "/dev/zero", large, dir});
  std::vector<std::string> reasons;
  for (const UnreadableReport& bad : summary.unreadable)
    reasons.push_back(bad.reason);
  EXPECT_EQ(reasons,
            (std::vector<std::string>{"keine gewöhnliche Datei", "keine gewöhnliche Datei",
                                      "zu groß für einen Prüfbericht", "Ist ein Verzeichnis"}));
  EXPECT_TRUE(summary.rows.empty());
}

// Brackets nested past any report are refused as the parser meets them, whole megabytes of them
// before a tree of gigabytes is built.
TEST(ClassSummary, RefusesJsonNestedDeeperThanAnyReport) {
  std::string reason;
  EXPECT_FALSE(parse_report(std::string(16 << 20, '['), reason));
  EXPECT_EQ(reason, "kein Prüfbericht: mehr als 64 Ebenen verschachtelt");
  const std::string deepest = std::string(64, '[') + std::string(64, ']');
  EXPECT_FALSE(parse_report(deepest, reason));
  EXPECT_EQ(reason, "kein Prüfbericht: kein JSON-Objekt");
}

// A label longer than --label takes, from a report made by hand, is cut to that with an
// ellipsis: the row still counts, and adds no more to the page than any other.
TEST(ClassSummary, ShortensALabelLongerThanTheCheckTakes) {
  const std::string label(10 << 20, 'x');
  const BenchRow row = parsed(report_json({Circuit::adder}, label));
  EXPECT_EQ(row.label, std::string(platform::kMaxLabelLength - 1, 'x') + "…");
  EXPECT_EQ(parsed(report_json({Circuit::adder}, std::string(200, 'x'))).label,
            std::string(200, 'x'));
}

}  // namespace
}  // namespace circuitcheck::summarytest
