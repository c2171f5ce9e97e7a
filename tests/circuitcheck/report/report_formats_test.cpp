// Each report format read back by a real consumer: TAP by prove, JUnit XML by xmllint against
// tests/circuitcheck/junit.xsd, JSON by Python's json module, CSV by an RFC 4180 reader here.
#include "circuitcheck/report/report_formats.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include <unistd.h>
#include <vector>

#include "circuitcheck/report/report_fields.hpp"
#include "tests/circuitcheck/simulated_boards.hpp"
#include "tests/support/commands.hpp"

namespace circuitcheck {
namespace {

using platform::Circuit;

struct BoardCase {
  const Wiring& wiring;
  Board board;
  std::size_t total;
  std::size_t wrong;
  const char* diagnosis;
};

const BoardCase kBoards[] = {
    {kordane::check_wiring(), {Circuit::adder}, 512, 0, "kein Fehler"},
    {kordane::check_wiring(), {Circuit::adder, {{12, false}}}, 512, 232, "Pin 12 hängt auf 0"},
    {mervolt::check_wiring(), {Circuit::none}, 200, 200, "keine Schaltung angeschlossen"},
};

// A label with everything a reader might choke on: a comma, quotes, a line break, umlauts.
const std::string kLabel = "Platz 3, \"Jörg\" & Ülkü\nzweite Zeile";
constexpr platform::Settle kSettle = platform::Settle::fixed(20);

platform::CheckFacts facts_of(const BoardCase& c, const std::string& label) {
  platform::CheckFacts facts;
  facts.program = c.wiring.program;
  facts.version = "1.0";
  facts.port = "sim";
  facts.circuit = platform::circuit_name(c.board.circuit);
  for (auto [pin, level] : c.board.held)
    facts.faults.push_back(std::to_string(pin) + (level ? "=1" : "=0"));
  facts.host = "labor-pc";
  facts.started = "2026-12-24T16:05:34+01:00";
  facts.label = label;
  return facts;
}

// The format --format names.
const ReportFormat& named(const char* name) {
  std::string error;
  const ReportFormat* format = report_format("", name, error);
  EXPECT_NE(format, nullptr) << error;
  return format ? *format : report_formats().front();
}

std::string write_report(const char* format, const BoardCase& c, const char* name,
                         const std::string& label = kLabel,
                         const platform::Settle& settle = kSettle) {
  const CheckResult result = check_board(c.wiring, c.board, settle);
  // Named by process: ctest runs each test in a process of its own, side by side.
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + name;
  std::ofstream(path) << named(format).render(result, diagnose(result), facts_of(c, label));
  return path;
}

std::string text_of(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

bool have(const char* command) {
  return testsupport::installed(command);
}

// The command's standard output (and error, unless `keep_stderr_apart`), and its exit status.
std::string output_of(const std::string& command, int& status, bool keep_stderr_apart = false) {
  return testsupport::command_output(command + (keep_stderr_apart ? "" : " 2>&1"), status);
}

// A Python program run on the report; what it prints.
std::string python_on(const std::string& program, const std::string& path, int& status) {
  return output_of("python3 -c '" + program + "' " + path, status, true);
}

TEST(TapReport, ProveTakesTheFileAsWrittenAndCountsEveryCaseAndFailure) {
  if (!have("prove")) GTEST_SKIP() << "prove fehlt: das Debian-Paket perl bringt es";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report("tap", c, "report.tap");
    int status = 0;
    const std::string out = output_of("prove -e cat " + path, status);
    EXPECT_NE(out.find("Tests=" + std::to_string(c.total) + ","), std::string::npos) << out;
    if (c.wrong == 0) {
      EXPECT_EQ(status, 0) << out;
      EXPECT_NE(out.find("All tests successful."), std::string::npos) << out;
    } else {
      EXPECT_NE(status, 0) << out;
      EXPECT_NE(out.find("Failed " + std::to_string(c.wrong) + "/" + std::to_string(c.total) +
                         " subtests"),
                std::string::npos)
          << out;
    }
    EXPECT_EQ(out.find("Parse errors"), std::string::npos) << out;
  }
}

// The facts stand in comments, which TAP::Parser (prove's parser) hands back as such; each
// value is a quoted string, decoded here by a JSON reader.
TEST(TapReport, CarriesTheRunsFactsInCommentsThatComeBackIntact) {
  if (!have("perl") || !have("python3")) GTEST_SKIP() << "perl oder python3 fehlt";
  const std::string path = write_report("tap", kBoards[1], "facts.tap");
  int status = 0;
  const std::string out = output_of(
      "perl -MTAP::Parser -e 'my $p = TAP::Parser->new({source => $ARGV[0]});"
      " while (my $r = $p->next) { print $r->comment, \"\\n\" if $r->is_comment }' " +
          path +
          " | python3 -c 'import json,sys\n"
          "f = dict(l.rstrip(\"\\n\").split(\": \", 1) for l in sys.stdin if \": \" in l)\n"
          "for k in (\"program\", \"started\", \"host\", \"port\", \"base\", \"circuit\","
          " \"faults\", \"settle_ms\", \"duration_s\"):\n"
          "  print(k, json.loads(f[k]))\n"
          "sys.stdout.write(json.loads(f[\"label\"]))'",
      status, true);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "program kordane\nstarted 2026-12-24T16:05:34+01:00\nhost labor-pc\nport sim\n"
            "base 0x378\ncircuit adder\nfaults 12=0\nsettle_ms 20\nduration_s 10.240\n" +
                kLabel);
  EXPECT_TRUE(text_of(path).starts_with("TAP version 13\n1..512\n"));
}

TEST(TapReport, GivesEachFailureAYamlBlockWithExpectedReadAndPins) {
  const std::string text = text_of(write_report("tap", kBoards[1], "yaml.tap"));
  EXPECT_NE(text.find("\nok 1 - 0+0 = +0\n"), std::string::npos) << text.substr(0, 600);
  EXPECT_NE(text.find("not ok 5 - 0+4 = +4\n  ---\n  message: \"erwartet +4, gelesen +0\"\n"
                      "  expected: \"+4\"\n  read: \"+0\"\n  status: \"0x87\"\n"
                      "  control: \"0x03\"\n  pins: [12]\n  ...\n"),
            std::string::npos)
      << text.substr(0, 900);
}

TEST(JunitReport, ValidatesAgainstTheSchemaWithEveryCaseTheFailuresAndTheFacts) {
  if (!have("xmllint")) GTEST_SKIP() << "xmllint fehlt: das Debian-Paket libxml2-utils bringt es";
  const std::string schema = std::string(CIRCUITCHECK_TEST_DIR) + "/junit.xsd";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report("junit", c, "report.xml");
    int status = 0;
    const std::string out = output_of("xmllint --noout --schema " + schema + " " + path, status);
    EXPECT_EQ(status, 0) << out;
    const std::pair<const char*, std::string> values[] = {
        {"count(//testsuite)", "2"},
        {"count(//testcase)", std::to_string(c.total)},
        {"count(//failure)", std::to_string(c.wrong)},
        {"sum(//testsuite/@failures)", std::to_string(c.wrong)},
        {"count(//failure[starts-with(@message, 'erwartet ')])", std::to_string(c.wrong)},
        // The settle time is all the time that passes on the test's clock.
        {"string(/testsuites/@time)", c.total == 512 ? "10.240" : "4.000"},
        {"string(//testcase[1]/@time)", "0.020"},
        {"string(//testsuite[1]/@timestamp)", "2026-12-24T16:05:34+01:00"},
        {"string(//testsuite[2]/@hostname)", "labor-pc"},
        {"string(//testsuite[1]/properties/property[@name='program']/@value)", c.wiring.program},
        {"string(//testsuite[1]/properties/property[@name='label']/@value)", kLabel},
        {"string(//testsuite[2]/properties/property[@name='base']/@value)", "0x378"}};
    for (const auto& [xpath, expected] : values)
      EXPECT_EQ(output_of("xmllint --xpath \"" + std::string(xpath) + "\" " + path, status, true),
                expected + "\n")  // xmllint ends the value with a line
          << xpath;
    EXPECT_NE(output_of("xmllint --xpath 'string(//testsuite[1]/system-out)' " + path, status)
                  .find(c.diagnosis),
              std::string::npos);
  }
}

TEST(JsonReport, PythonReadsTheFactsSummaryDiagnosisAndEveryExchange) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report("json", c, "report.json");
    int status = 0;
    const std::string out = python_on(
        "import json,sys\n"
        "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
        "s, e, r = d[\"summary\"], d[\"exchanges\"], d[\"run\"]\n"
        "print(s[\"total\"], s[\"wrong\"], len(e), sum(not x[\"ok\"] for x in e),"
        " d[\"diagnosis\"][\"text\"])\n"
        "print(r[\"program\"], r[\"version\"], r[\"host\"], r[\"port\"], r[\"base\"],"
        " r[\"circuit\"], r[\"faults\"], r[\"settle_ms\"], r[\"started\"])\n"
        "sys.stdout.write(r[\"label\"])",
        path, status);
    EXPECT_EQ(status, 0) << out;
    const std::string faults = c.board.held.empty() ? "[]" : "['12=0']";
    EXPECT_EQ(out, std::to_string(c.total) + " " + std::to_string(c.wrong) + " " +
                       std::to_string(c.total) + " " + std::to_string(c.wrong) + " " + c.diagnosis +
                       "\n" + c.wiring.program + " 1.0 labor-pc sim 0x378 " +
                       platform::circuit_name(c.board.circuit) + " " + faults +
                       " 20 2026-12-24T16:05:34+01:00\n" + kLabel);
  }
}

// The members in the order the report has always had them, which readers that keep the order
// (jq, Python's dict) show; the times as the other reports print them.
TEST(JsonReport, KeepsItsMembersInOrderAndTheTimesToTheMillisecond) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  const std::string path = write_report("json", kBoards[1], "order.json");
  int status = 0;
  const std::string out = python_on(
      "import json,sys\n"
      "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
      "for o in (d, d[\"run\"], d[\"summary\"], d[\"diagnosis\"], d[\"exchanges\"][4]):\n"
      "  print(\" \".join(o))\n"
      "print(repr(d[\"run\"][\"duration_s\"]), repr(d[\"exchanges\"][4][\"time_s\"]),"
      " d[\"exchanges\"][4][\"pins\"], d[\"exchanges\"][4][\"status\"])",
      path, status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "program settle_ms settle run summary diagnosis exchanges\n"
            "label program version started host port base circuit faults settle_ms duration_s "
            "settle\n"
            "total right wrong percent text\n"
            "text healthy faults most_often_wrong unsettled_pins\n"
            "a op b expected read ok status control pins time_s unsettled_pins\n"
            "10.24 0.02 [12] 135\n");
}

// A label as --label takes it, handed back by Python's reader: the characters JSON escapes and
// text beyond ASCII as they were; bytes that are no UTF-8 (a label typed in Latin-1) each as
// U+FFFD, so that the file still reads as UTF-8 JSON.
TEST(JsonReport, GivesPythonTheLabelBackAsGivenWithBytesThatAreNoUtf8Replaced) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  const struct {
    std::string label, read;
  } cases[] = {
      {"Bänk 3 – Ü \"A\" \\ C:\\x\n\tzwei\x01drei", "Bänk 3 – Ü \"A\" \\ C:\\x\n\tzwei\x01drei"},
      {"Platz 4 \xe4\xfc", "Platz 4 \uFFFD\uFFFD"},
      {"halb \xc3", "halb \uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = write_report("json", kBoards[0], "label.json", c.label);
    int status = 0;
    const std::string out = python_on(
        "import json,sys\n"
        "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
        "sys.stdout.buffer.write(d[\"run\"][\"label\"].encode(\"utf-8\"))",
        path, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, c.read);
  }
}

TEST(CsvReport, PythonsCsvReaderTakesAHeaderAndOneRowPerExchangeWithTheFacts) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report("csv", c, "report.csv");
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
    const char* fifth = c.total == 200         ? "+4 1_ 10 11 13 15 17 0.020 mervolt"
                        : c.board.held.empty() ? "+4 +4  0.020 kordane"
                                               : "+4 +0 12 0.020 kordane";
    EXPECT_EQ(out, std::to_string(c.total) + " " + std::to_string(c.wrong) + " 1 " + fifth +
                       " 0x378\n" + kLabel);
  }
}

// A board with a restless pin, checked with auto: each format's reader finds the pin in every
// exchange, the diagnosis and the settle mode.
TEST(Reports, EachReaderFindsTheRestlessPinItsDiagnosisAndTheSettleMode) {
  if (!have("prove") || !have("xmllint") || !have("python3"))
    GTEST_SKIP() << "prove, xmllint oder python3 fehlt";
  const BoardCase c{mervolt::check_wiring(),
                    {Circuit::adder_bcd, {}, {}, {13}},
                    200,
                    200,
                    "Pin 13 kommt nicht zur Ruhe (offener Eingang oder Schwingung?)"};
  const platform::Settle settle = platform::Settle::quiet_for(1);
  const auto path = [&](const char* format, const char* name) {
    return write_report(format, c, name, "Platz 1", settle);
  };
  int status = 0;
  const std::string tap = path("tap", "restless.tap");
  const std::string proved = output_of("prove -e cat " + tap, status);
  EXPECT_NE(proved.find("Failed 200/200 subtests"), std::string::npos) << proved;
  EXPECT_EQ(proved.find("Parse errors"), std::string::npos) << proved;
  const std::string tap_text = text_of(tap);
  EXPECT_NE(tap_text.find("# settle: \"auto:1\"\n"), std::string::npos);
  EXPECT_NE(tap_text.find(", nicht zur Ruhe: Pin 13\"\n"), std::string::npos);
  EXPECT_NE(tap_text.find("  unsettled: [13]\n"), std::string::npos);
  EXPECT_NE(tap_text.find("# Diagnose: " + std::string(c.diagnosis) + "\n"), std::string::npos);

  const std::string xml = path("junit", "restless.xml");
  const std::string schema = std::string(CIRCUITCHECK_TEST_DIR) + "/junit.xsd";
  const std::string valid = output_of("xmllint --noout --schema " + schema + " " + xml, status);
  EXPECT_EQ(status, 0) << valid;
  const std::pair<const char*, std::string> values[] = {
      {"count(//failure[@type='nicht zur Ruhe'])", "200"},
      {"string(//testsuite[1]/properties/property[@name='settle']/@value)", "auto:1"},
      {"string(//testsuite[2]/system-out)", "Diagnose: " + std::string(c.diagnosis)}};
  for (const auto& [xpath, expected] : values)
    EXPECT_EQ(output_of("xmllint --xpath \"" + std::string(xpath) + "\" " + xml, status, true),
              expected + "\n")
        << xpath;

  const std::string csv = python_on(
      "import csv,sys\n"
      "rows = list(csv.DictReader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")))\n"
      "print(len(rows), {r[\"unsettled\"] for r in rows}, {r[\"settle\"] for r in rows},"
      " rows[0][\"settle_ms\"])\n"
      "sys.stdout.write(rows[-1][\"diagnosis\"])",
      path("csv", "restless.csv"), status);
  EXPECT_EQ(status, 0) << csv;
  EXPECT_EQ(csv, "200 {'13'} {'auto:1'} 1\n" + std::string(c.diagnosis));

  const std::string json = python_on(
      "import json,sys\n"
      "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
      "print(d[\"settle\"], d[\"run\"][\"settle\"], d[\"settle_ms\"],"
      " d[\"diagnosis\"][\"unsettled_pins\"], d[\"diagnosis\"][\"healthy\"],"
      " all(x[\"unsettled_pins\"] == [13] and not x[\"ok\"] for x in d[\"exchanges\"]))\n"
      "sys.stdout.write(d[\"diagnosis\"][\"text\"])",
      path("json", "restless.json"), status);
  EXPECT_EQ(status, 0) << json;
  EXPECT_EQ(json, "auto:1 auto:1 1 [13] False True\n" + std::string(c.diagnosis));
}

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
    std::string error;
    const ReportFormat* chosen = report_format(c.file, c.format, error);
    EXPECT_EQ(std::string(chosen ? chosen->name : ""), c.chosen) << c.file << " " << c.format;
    EXPECT_EQ(error.empty(), chosen != nullptr) << error;
  }
}

// The refusals name every format the table has, by name and by extension.
TEST(ReportFormat, RefusalsNameEveryFormat) {
  std::string error;
  EXPECT_EQ(report_format("a.txt", "xml", error), nullptr);
  EXPECT_EQ(error, "unbekanntes Berichtsformat 'xml': tap, junit, csv, json oder html");
  EXPECT_EQ(report_format("a.txt", "", error), nullptr);
  EXPECT_EQ(error,
            "unbekannte Endung des Berichts 'a.txt': .tap, .xml, .csv, .json oder .html, oder "
            "--format tap|junit|csv|json|html");
}

}  // namespace
}  // namespace circuitcheck
