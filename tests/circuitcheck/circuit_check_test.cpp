/*
 * Runs the whole check command against a simulated board and judges it from outside: by its exit
 * status, its text on both output streams and the number of register writes. Each test picks a
 * wiring, a board and options and hands them to run, which builds a fresh port and bus, captures
 * the output in temporary files and returns everything as one CheckRun. No state passes between
 * runs except the report files, whose names carry the process id.
 */
#include "circuitcheck/circuit_check.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/circuitcheck/simulated_boards.hpp"

namespace circuitcheck {
namespace {

using platform::Circuit;

// The simulated bench, counting what reaches its registers.
class CountingPort : public platform::PortBackend {
 public:
  explicit CountingPort(Circuit circuit) : sim_(circuit, nullptr) {}
  uint8_t read(platform::Reg reg) override { return sim_.read(reg); }
  void write(platform::Reg reg, uint8_t value) override {
    // Writes to every register count alike, before they are passed on; reads go uncounted. Zero
    // therefore means that nothing was sent, not that nothing was read.
    ++writes;
    sim_.write(reg, value);
  }
  // Gives run the bench itself, so that pins can be held before the check without adding to the
  // count.
  platform::SimBench& sim() { return sim_; }
  int writes = 0;

 private:
  platform::SimBench sim_;
};

struct CheckRun {
  int status;
  int writes;
  std::string out;
  std::string err;
};

// Takes over the file and closes it, so the caller must not use it afterwards. The rewind is
// needed because a file just written stands at its end.
std::string text_of(std::FILE* file) {
  std::rewind(file);
  std::string text;
  // An int, so that EOF stays distinct from a byte 0xFF.
  for (int c; (c = std::fgetc(file)) != EOF;)
    text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// Of the board, only the circuit and the held pins take effect here; its other faults are not
// applied to the bench.
CheckRun run(const Wiring& wiring, const Board& board, const platform::CheckOptions& options) {
  CountingPort port(board.circuit);
  for (auto [pin, level] : board.held)
    port.sim().hold_pin(pin, level);
  platform::BiosPorts ports;
  // The same base as the bus is given below.
  ports.lpt1 = 0x378;
  const platform::BiosMemory bios(ports);
  platform::PortBus bus(port, 0x378, bios);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  platform::CheckFacts facts;
  facts.program = wiring.program;
  const int status = run_check_command(bus, wiring, options, facts, {[](int) {}, nullptr},
                                       {out, err, false, false});
  return {status, port.writes, text_of(out), text_of(err)};
}

// An empty format leaves the choice to each report's extension. The settle time is fixed at 0,
// which suits a bench that needs no real waiting.
platform::CheckOptions options(std::vector<std::string> reports, std::string format = "") {
  platform::CheckOptions o;
  o.settle = platform::Settle::fixed(0);
  o.reports = std::move(reports);
  o.format = std::move(format);
  return o;
}

TEST(CircuitCheck, StatusIsZeroWhenAllIsRightAndOneWhenAnyIsWrong) {
  struct Case {
    const Wiring& wiring;
    Board board;
    int status;
    // Compared with the end of the output only. The percentage is cut, not rounded: 280 of 512 is
    // 54.69 and reads 54.
    const char* last_line;
  } cases[] = {
      {kordane::check_wiring(),
       {Circuit::adder},
       0,
       "Prüfung: 512 Aufgaben, 512 richtig (100 %)\n"},
      {kordane::check_wiring(),
       {Circuit::adder, {{12, false}}},
       1,
       "Prüfung: 512 Aufgaben, 280 richtig (54 %)\n"},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd},
       0,
       "Prüfung: 200 Aufgaben, 200 richtig (100 %)\n"},
      {mervolt::check_wiring(), {Circuit::none}, 1, "Prüfung: 200 Aufgaben, 0 richtig (0 %)\n"},
  };
  for (const Case& c : cases) {
    const CheckRun r = run(c.wiring, c.board, options({}));
    EXPECT_EQ(r.status, c.status) << c.last_line;
    EXPECT_TRUE(r.out.ends_with(c.last_line)) << r.out;
    EXPECT_EQ(r.err, "") << "no progress line without a terminal";
  }
}

bool exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// A report that cannot be written is refused in one line before the port sees anything, and
// with it every other report of the run: none is made.
TEST(CircuitCheck, RefusesABadReportInOneLineBeforeWritingToThePort) {
  // Not a directory but a prefix for file names: with process id 4711 the good report is
  // "4711refused-good.json" in the temporary directory. This is why the case with "./" below can
  // spell the same file differently.
  const std::string dir = ::testing::TempDir() + std::to_string(getpid());
  const std::string good = dir + "refused-good.json";
  const std::string base = ::testing::TempDir();
  struct Case {
    platform::CheckOptions options;
    // Only the start of the expected line, since most messages go on with a path that differs from
    // run to run.
    const char* message;
  } cases[] = {
      {options({dir + "r.txt"}), "kordane: unbekannte Endung des Berichts '"},
      {options({dir + "r.tap"}, "yaml"), "kordane: unbekanntes Berichtsformat 'yaml'"},
      {options({}, "tap"), "kordane: --format gilt nur mit --report DATEI"},
      {options({dir + "no/such/dir/r.tap"}), "kordane: kann den Bericht '"},
      // A name's control characters are shown, not sent to the terminal.
      {options({"r\x1b]0;pwn\a.tap"}, "ya\nml"), R"(kordane: unbekanntes Berichtsformat 'ya\nml')"},
      {options({"r\x1b[2J.txt"}), R"(kordane: unbekannte Endung des Berichts 'r\x1b[2J.txt')"},
      {options({dir + "no/\x1b[2J/r.tap"}), "kordane: kann den Bericht '"},
      // Beside another report: the first's file is not made either.
      {options({good, dir + "no/such/dir/r.tap"}), "kordane: kann den Bericht '"},
      {options({good, dir + "r.txt"}), "kordane: unbekannte Endung des Berichts '"},
      {options({good, dir + "r.html"}, "json"),
       "kordane: --format gilt nur mit einem einzigen --report; bei mehreren bestimmt die Endung "
       "jedes Berichts sein Format (--help zeigt die Optionen)\n"},
      {options({good, "-"}), "kordane: --report - braucht --format und gilt darum nur allein"},
      {options({"-", "-"}, "json"), "kordane: --format gilt nur mit einem einzigen --report"},
      // One file by two names, or twice by one: the second would replace the first.
      {options(
           {good, dir + "r.html", base + "./" + std::to_string(getpid()) + "refused-good.json"}),
       "kordane: --report '"},
      {options({good, good}), "kordane: --report '"},
  };
  for (const Case& c : cases) {
    const CheckRun r = run(kordane::check_wiring(), {Circuit::adder}, c.options);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.writes, 0) << c.message;
    // Checked after each case, so a report made by one case would also fail those after it.
    EXPECT_FALSE(exists(good)) << c.message;
    EXPECT_TRUE(r.err.starts_with(c.message)) << r.err;
    // The first newline must be the last character, which makes it exactly one line. Empty text
    // would pass too, as npos equals size_t 0 - 1; the check of the message's start rules that
    // out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(CircuitCheck, FormatOptionOverridesTheExtension) {
  // The extension .txt is refused when no format is given, so a successful run shows that the
  // format decided.
  const std::string file = ::testing::TempDir() + std::to_string(getpid()) + "report.txt";
  const CheckRun r = run(mervolt::check_wiring(), {Circuit::adder_bcd}, options({file}, "csv"));
  EXPECT_EQ(r.status, 0) << r.err;
  std::FILE* report = std::fopen(file.c_str(), "r");
  // Must stop the test here, as text_of would rewind a null file.
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(text_of(report).starts_with(
      "a,op,b,expected,read,ok,status,control,pins,time_s,label,program,"));
}

// Every --report of one check, each in its extension's format, all from the one run: the port
// sees the exchanges of a single check.
TEST(CircuitCheck, EveryReportIsWrittenFromTheOneRun) {
  const std::string stem = ::testing::TempDir() + std::to_string(getpid()) + "bench";
  // The yardstick: the same faulty board checked without reports. Pin 12 held low gives status 1,
  // so the run below also shows that wrong answers do not keep the reports from being written.
  const CheckRun single =
      run(kordane::check_wiring(), {Circuit::adder, {{12, false}}}, options({}));
  struct Report {
    std::string file;
    const char* first_line;
  } reports[] = {{stem + ".json", "{"},
                 {stem + ".html", "<!DOCTYPE html>"},
                 {stem + ".csv", "a,op,b,expected,read,ok,"},
                 {stem + ".tap", "TAP version 13"}};
  std::vector<std::string> files;
  for (const Report& report : reports)
    files.push_back(report.file);
  const CheckRun r = run(kordane::check_wiring(), {Circuit::adder, {{12, false}}}, options(files));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  // A separate check for each of the four reports would give four times this count.
  EXPECT_EQ(r.writes, single.writes);
  EXPECT_EQ(r.out, single.out);
  for (const Report& report : reports) {
    std::FILE* file = std::fopen(report.file.c_str(), "r");
    ASSERT_NE(file, nullptr) << report.file;
    EXPECT_TRUE(text_of(file).starts_with(report.first_line)) << report.file;
    std::remove(report.file.c_str());
  }
}

}  // namespace
}  // namespace circuitcheck
