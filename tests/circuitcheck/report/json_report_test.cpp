// JSON as Python's json module reads it: the facts, the summary, the diagnosis, the exchanges.
#include "circuitcheck/report/json_report.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/circuitcheck/report/report_files.hpp"

namespace circuitcheck::reporttest {
namespace {

TEST(JsonReport, PythonReadsTheFactsSummaryDiagnosisAndEveryExchange) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  for (const BoardCase& c : kBoards) {
    const std::string path = write_report(json_report, c, "report.json");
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
  const std::string path = write_report(json_report, kBoards[1], "order.json");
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
            "text healthy faults most_often_wrong unsettled_pins late_pins\n"
            "a op b expected read ok status control pins time_s unsettled_pins\n"
            "10.24 0.02 [12] 135\n");
}

// Each fault that explains the board with its kind and pins, and a board read right once its
// late pin was waited for with the pin and its delay, for a reader that sorts a class's boards
// by what is wrong with them.
TEST(JsonReport, GivesEachFaultWithItsKindAndTheLatePinsWithTheirDelay) {
  if (!have("python3")) GTEST_SKIP() << "python3 fehlt: das Debian-Paket python3 bringt es";
  const struct {
    BoardCase board;
    const char* read;
  } cases[] = {
      {kBoards[1], "[{'kind': 'stuck', 'pins': [12], 'level': 0}] [] False"},
      {{kordane::check_wiring(),
        {Circuit::adder, {}, {}, {}, {}, {14}},
        512,
        512,
        "Pin 14 invertiert (Inverter zu viel oder zu wenig?)"},
       "[{'kind': 'inverted', 'pins': [14]}] [] False"},
      {{mervolt::check_wiring(),
        {Circuit::adder_bcd, {}, {{2, 3}}},
        200,
        80,
        "Pin 2 (A, Bit 0) und Pin 3 (A, Bit 1) vertauscht"},
       "[{'kind': 'crossed', 'pins': [2, 3]}] [] False"},
      {kBoards[2], "[{'kind': 'no_circuit', 'pins': []}] [] False"},
      {{mervolt::check_wiring(),
        {Circuit::adder_bcd, {}, {}, {}, {{12, 8}}},
        200,
        0,
        "Pin 12 antwortet spät (bis 8 ms) – zu langsam? Relais oder RC-Glied"},
       "[] [{'pin': 12, 'delay_ms': 8}] True"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board.diagnosis);
    const std::string path =
        write_report(json_report, c.board, "faults.json", "", platform::Settle{});
    int status = 0;
    const std::string out = python_on(
        "import json,sys\n"
        "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))[\"diagnosis\"]\n"
        "texts = [f.pop(\"text\") for f in d[\"faults\"]]\n"
        "print(d[\"faults\"], d[\"late_pins\"], d[\"healthy\"])\n"
        "print(texts == ([] if d[\"healthy\"] else [d[\"text\"]]))\n"
        "sys.stdout.write(d[\"text\"])",
        path, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, std::string(c.read) + "\nTrue\n" + c.board.diagnosis);
  }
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
    const std::string path = write_report(json_report, kBoards[0], "label.json", c.label);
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

}  // namespace
}  // namespace circuitcheck::reporttest
