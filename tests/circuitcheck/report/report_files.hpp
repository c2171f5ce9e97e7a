// The reports' tests' boards and facts, each report written to a file of its own, and the
// commands that read them back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "circuitcheck/report/report_formats.hpp"
#include "tests/circuitcheck/simulated_boards.hpp"
#include "tests/support/commands.hpp"

namespace circuitcheck::reporttest {

using platform::Circuit;

struct BoardCase {
  const Wiring& wiring;
  Board board;
  std::size_t total;
  std::size_t wrong;
  const char* diagnosis;
};

inline const BoardCase kBoards[] = {
    {kordane::check_wiring(), {Circuit::adder}, 512, 0, "kein Fehler"},
    {kordane::check_wiring(), {Circuit::adder, {{12, false}}}, 512, 232, "Pin 12 hängt auf 0"},
    {mervolt::check_wiring(), {Circuit::none}, 200, 200, "keine Schaltung angeschlossen"},
};

// A label with everything a reader might choke on: a comma, quotes, a line break, umlauts.
inline const std::string kLabel = "Platz 3, \"Jörg\" & Ülkü\nzweite Zeile";
inline constexpr platform::Settle kSettle = platform::Settle::fixed(20);

inline platform::CheckFacts facts_of(const BoardCase& c, const std::string& label) {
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

inline std::string write_report_of(RenderReport render, const BoardCase& c, const char* name,
                                   const platform::CheckFacts& facts,
                                   const platform::Settle& settle = kSettle) {
  const CheckResult result = check_board(c.wiring, c.board, settle);
  // Named by process: ctest runs each test in a process of its own, side by side.
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + name;
  std::ofstream(path) << render(result, diagnose(result), facts);
  return path;
}

inline std::string write_report(RenderReport render, const BoardCase& c, const char* name,
                                const std::string& label = kLabel,
                                const platform::Settle& settle = kSettle) {
  return write_report_of(render, c, name, facts_of(c, label), settle);
}

// Facts whose texts are no UTF-8 where people or files gave them: a label typed in Latin-1, a
// circuit file's and a fault file's name, cut-off and overlong forms, a noncharacter. Each
// report must still be UTF-8 that its reader takes.
struct ForeignBytes {
  const char* what;
  void (*put)(platform::CheckFacts& facts);
  bool utf8 = false;  // well-formed, but no character that XML allows
};
inline const ForeignBytes kForeignBytes[] = {
    {"label in Latin-1", [](platform::CheckFacts& f) { f.label = "Platz 4 J\xf6rg \xe4\xfc"; }},
    {"circuit file", [](platform::CheckFacts& f) { f.circuit = "schaltungen/\xc4nderung.v"; }},
    {"fault file",
     [](platform::CheckFacts& f) {
       f.faults = {"@fehler-\xfc.txt", "12=0"};
     }},
    {"cut off", [](platform::CheckFacts& f) { f.label = "halb \xc3"; }},
    {"overlong and surrogate", [](platform::CheckFacts& f) { f.host = "pc-\xc0\xaf\xed\xa0\x80"; }},
    {"noncharacter", [](platform::CheckFacts& f) { f.label = "Platz \xef\xbf\xbe\xef\xbf\xbf"; },
     true},
};

// Whether the file is UTF-8 throughout, by python3's strict decoder: "" if so, else its
// complaint.
inline std::string utf8_complaint(const std::string& path) {
  int status = 0;
  const std::string out = testsupport::command_output(
      "python3 -c 'import sys; open(sys.argv[1], \"rb\").read().decode(\"utf-8\")' " + path +
          " 2>&1",
      status);
  return status == 0 ? "" : out;
}

inline std::string text_of(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

inline bool have(const char* command) {
  return testsupport::installed(command);
}

// The command's standard output (and error, unless `keep_stderr_apart`), and its exit status.
inline std::string output_of(const std::string& command, int& status,
                             bool keep_stderr_apart = false) {
  return testsupport::command_output(command + (keep_stderr_apart ? "" : " 2>&1"), status);
}

// A Python program run on the report; what it prints.
inline std::string python_on(const std::string& program, const std::string& path, int& status) {
  return output_of("python3 -c '" + program + "' " + path, status, true);
}

}  // namespace circuitcheck::reporttest
