// Each report format read back by a real consumer: TAP by prove, JUnit XML by xmllint against
// tests/circuitcheck/junit.xsd, JSON by Python's json module, CSV by an RFC 4180 reader here.
#include "circuitcheck/reports.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>
#include <vector>

#include "tests/circuitcheck/simulated_boards.hpp"

namespace circuitcheck {
namespace {

using platform::Circuit;

// One board and the figures its report must give back in each format that loops over the table.
// The wiring is held by reference, the board by value.
struct BoardCase {
  const Wiring& wiring;
  Board board;
  std::size_t total;
  std::size_t wrong;
  const char* diagnosis;
};

// The wrong counts are what the simulation yields, not round figures: with no circuit plugged in,
// 11 of the 200 answers still happen to match, which leaves 189. Two tests pick kBoards[1] by
// index for the held pin 12, so a new board belongs at the end.
const BoardCase kBoards[] = {
    {kordane_wiring(), {Circuit::adder}, 512, 0, "kein Fehler"},
    {kordane_wiring(), {Circuit::adder, {{12, false}}}, 512, 232, "Pin 12 hängt auf 0"},
    {mervolt_wiring(), {Circuit::none}, 200, 189, "keine Schaltung angeschlossen"},
};

// Runs the whole check on the simulated bench with check_board's default settle of 0 ms, then
// renders and stores it. Boards within one test share a name and overwrite each other's file, so a
// report must be read before the next is written.
std::string write_report(ReportFormat format, const BoardCase& c, const char* name) {
  const CheckResult result = check_board(c.wiring, c.board);
  // Named by process: ctest runs each test in a process of its own, side by side.
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + name;
  // The unnamed stream is closed at the end of this statement, so the file is complete on disk
  // before another process opens it.
  std::ofstream(path) << render_report(format, result, diagnose(result));
  return path;
}

bool have(const char* command) {
  // The shell's own lookup returns 0 only for a command it can find, which lets a test skip
  // instead of failing on a machine without the tool.
  return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

// The command's standard output and error, and its exit status.
std::string output_of(const std::string& command, int& status) {
  std::string text;
  // The redirection binds to the last command in the string, so pass a single simple command if
  // its errors are to show up in the text.
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, n);
  // This is pclose's wait status, not the bare exit code: on Linux an exit with 1 arrives as 256.
  // Compare it with zero only.
  status = pclose(pipe);
  return text;
}

TEST(TapReport, ProveCountsEveryCaseAndEveryFailure) {
  if (!have("prove")) GTEST_SKIP() << "prove fehlt: das Debian-Paket perl bringt es";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report(ReportFormat::tap, c, "report.tap");
    int status = 0;
    // With -e cat, prove runs cat on the path and takes the file's content as the test's output,
    // instead of running the report as a script.
    std::string out = output_of("prove -e cat " + path, status);
    // TAP::Harness before 3.48 refuses the version line 14 by itself; what follows it is
    // TAP 13 as well (no subtests), so such a prove reads the same lines under 13.
    if (out.find("we don't know about versions later than 13") != std::string::npos) {
      const std::string as13 = path + "13";
      ASSERT_EQ(
          std::system(("sed '1s/^TAP version 14$/TAP version 13/' " + path + " >" + as13).c_str()),
          0);
      out = output_of("prove -e cat " + as13, status);
    }
    // The comma closes the number, so a count of 5120 cannot pass for 512.
    EXPECT_NE(out.find("Tests=" + std::to_string(c.total) + ","), std::string::npos) << out;
    if (c.wrong == 0) {
      EXPECT_EQ(status, 0) << out;
      EXPECT_NE(out.find("All tests successful."), std::string::npos) << out;
    } else {
      // One failed case is enough for prove to exit non-zero, so a faulty board must fail here
      // although its report is well formed.
      EXPECT_NE(status, 0) << out;
      EXPECT_NE(out.find("Failed " + std::to_string(c.wrong) + "/" + std::to_string(c.total) +
                         " subtests"),
                std::string::npos)
          << out;
    }
    // Checked for faulty boards too: their failures must come from "not ok" lines, not from a plan
    // or syntax that prove could not follow.
    EXPECT_EQ(out.find("Parse errors"), std::string::npos) << out;
  }
}

// Case 5 is 0+4, the first to need the answer bit worth 4. Pin 12 carries that bit and is held
// low, so +4 reads as +0, and the status byte 0x87 has bit 0x20, which shows pin 12, clear.
TEST(TapReport, GivesEachFailureAYamlBlockWithExpectedReadAndPins) {
  const std::string path = write_report(ReportFormat::tap, kBoards[1], "yaml.tap");
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_TRUE(text.str().starts_with("TAP version 14\n1..512\nok 1 - 0+0 = +0\n"));
  EXPECT_NE(text.str().find("not ok 5 - 0+4 = +4\n  ---\n  message: \"expected +4, read +0\"\n"
                            "  expected: \"+4\"\n  read: \"+0\"\n  status: \"0x87\"\n"
                            "  control: \"0x03\"\n  pins: [12]\n  ...\n"),
            std::string::npos)
      << text.str().substr(0, 600);
}

TEST(JunitReport, ValidatesAgainstTheSchemaWithOneTestcaseEachAndTheFailures) {
  if (!have("xmllint")) GTEST_SKIP() << "xmllint fehlt: das Debian-Paket libxml2-utils bringt es";
  const std::string schema = std::string(CIRCUITCHECK_TEST_DIR) + "/junit.xsd";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report(ReportFormat::junit, c, "report.xml");
    int status = 0;
    const std::string out = output_of("xmllint --noout --schema " + schema + " " + path, status);
    EXPECT_EQ(status, 0) << out;
    // Each expression is paired with the number xmllint must print. The failures are counted both
    // as elements and as the sum of the suites' attributes, since the schema alone would not
    // notice the two disagreeing.
    const std::pair<const char*, std::size_t> counts[] = {
        {"count(//testsuite)", 2},
        {"count(//testcase)", c.total},
        {"count(//failure)", c.wrong},
        {"sum(//testsuite/@failures)", c.wrong},
        {"count(//failure[starts-with(@message, 'expected ')])", c.wrong}};
    // Errors are merged into the output, so an XPath that fails to evaluate also breaks the
    // comparison with the bare number and newline.
    for (auto [xpath, expected] : counts)
      EXPECT_EQ(output_of("xmllint --xpath \"" + std::string(xpath) + "\" " + path, status),
                std::to_string(expected) + "\n")
          << xpath;
    // string() gives the text with entities resolved. The diagnosis only has to occur in it, as
    // system-out may hold more.
    EXPECT_NE(output_of("xmllint --xpath 'string(//testsuite[1]/system-out)' " + path, status)
                  .find(c.diagnosis),
              std::string::npos);
  }
}

TEST(JsonReport, PythonReadsTheSummaryDiagnosisAndEveryExchange) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report(ReportFormat::json, c, "report.json");
    int status = 0;
    // Prints the summary's two counts, then the same two counted from the exchanges, so a summary
    // that disagrees with its list is caught. For the second board the line is "512 232 512 232
    // Pin 12 hängt auf 0".
    const std::string out = output_of(
        "python3 -c 'import json,sys; d=json.load(open(sys.argv[1], encoding=\"utf-8\")); "
        "s=d[\"summary\"]; e=d[\"exchanges\"]; "
        "print(s[\"total\"], s[\"wrong\"], len(e), sum(not x[\"ok\"] for x in e), "
        "d[\"diagnosis\"][\"text\"])' " +
            path,
        status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, std::to_string(c.total) + " " + std::to_string(c.wrong) + " " +
                       std::to_string(c.total) + " " + std::to_string(c.wrong) + " " + c.diagnosis +
                       "\n");
  }
}

// RFC 4180: fields split at commas outside quotes, "" inside quotes a quote, CRLF ends a row.
std::vector<std::vector<std::string>> read_csv(const std::string& text) {
  // Starting with one row of one empty field keeps rows.back().back() valid from the first
  // character on.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The doubled quote must be tested before the closing one: "a""b" in quotes reads as a"b,
      // while the other order would end the field at the first inner quote.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      // A field is opened at each comma, so "a,,b" gives three fields and a trailing comma gives
      // an empty last one.
      rows.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.emplace_back(1);
      ++i;
    } else {
      // A CR or LF on its own lands here as data; only the pair ends a row.
      rows.back().back() += c;
    }
  }
  // The CRLF after the last record has already opened another row, which is dropped here. Empty
  // text likewise gives no rows at all.
  if (rows.back() == std::vector<std::string>(1)) rows.pop_back();
  return rows;
}

TEST(CsvReport, ReadsBackAsAHeaderAndOneRowOfNineFieldsPerExchange) {
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report(ReportFormat::csv, c, "report.csv");
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    const auto rows = read_csv(text.str());
    // The extra row is the header. ASSERT, because the lines below index into the rows.
    ASSERT_EQ(rows.size(), c.total + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "op", "b", "expected", "read", "ok", "status",
                                                 "control", "pins"}));
    std::size_t wrong = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].size(), 9u) << i;
      // Column 5 is "ok", where "0" marks a wrong answer.
      wrong += rows[i][5] == "0" ? 1 : 0;
    }
    EXPECT_EQ(wrong, c.wrong);
  }
  const auto rows = read_csv([] {
    std::stringstream text;
    text << std::ifstream(write_report(ReportFormat::csv, kBoards[1], "row.csv")).rdbuf();
    return text.str();
  }());
  // The header is row 0, so row 5 is the fifth exchange, 0+4, the same one the TAP test looks at.
  EXPECT_EQ(rows[5],
            (std::vector<std::string>{"0", "+", "4", "+4", "+0", "0", "0x87", "0x03", "12"}));
}

TEST(ReportFormat, IsChosenByTheFormatOptionOrElseTheExtension) {
  struct Case {
    const char* file;
    const char* format;
    std::optional<ReportFormat> chosen;
  } cases[] = {
      {"a.tap", "", ReportFormat::tap},      {"a.xml", "", ReportFormat::junit},
      {"a.csv", "", ReportFormat::csv},      {"a.json", "", ReportFormat::json},
      {"a.txt", "json", ReportFormat::json}, {"a.tap", "junit", ReportFormat::junit},
      {"a.txt", "", std::nullopt},           {"tap", "", std::nullopt},
      {"a.tap", "xml", std::nullopt},
  };
  // A format given outranks the extension, even when it is unknown: "a.tap" with "xml" chooses
  // nothing. A bare "tap" has no extension. The error text must be set exactly when no format was
  // chosen.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(report_format(c.file, c.format, error), c.chosen) << c.file << " " << c.format;
    EXPECT_EQ(error.empty(), c.chosen.has_value()) << error;
  }
}

}  // namespace
}  // namespace circuitcheck
