#include "platform/program_help.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/port_backends.hpp"
#include "platform/console/utf8.hpp"
#include "simbench/circuits.hpp"
#include "simbench/fault_spec.hpp"
#include "simbench/netlist/netlist.hpp"
#include "tests/support/commands.hpp"

namespace platform {
namespace {

const ProgramInfo kChecking{
    .name = "prüfer",
    .summary = "Prüft.",
    .default_circuit = Circuit::speed,
    .keys = "Tasten: keine.\n",
    .check = CheckInfo{"[--nur-so]", "  --nur-so         hilft\n", nullptr,
                       SummaryInfo{"BERICHT...", "  --summary        fasst zusammen\n", nullptr}}};
const ProgramInfo kPlain{.name = "bank",
                         .summary = "Zeigt.",
                         .default_circuit = Circuit::adder,
                         .keys = "Tasten: alle.\n"};

// The PORT forms and circuits as a user reads them in --help, written out here rather than
// taken from the tables that make the help: a backend or circuit that falls out of the
// tables, or a column that slips, shows.
TEST(ProgramHelp, ListsEveryBackendAndCircuit) {
  constexpr const char* kRows[] = {
      "                     sim                  die simulierte Bank (Vorgabe)\n",
      "                     ppdev:/dev/parportN  über den ppdev-Treiber (Gruppe lp); liest die\n",
      "                     raw:BASIS[:DATEI]    die Register direkt über /dev/port (root oder\n",
      "                     gpio:CHIP[:BELEGUNG] 17 GPIO-Leitungen (libgpiod) als Port; CHIP:\n",
      // A form too wide for its column stands on a line of its own.
      "                     firmata:GERÄT[:BELEGUNG]\n"
      "                                          ein Arduino Uno oder Nano mit\n",
      "                     adder      4-Bit-Addierer: Betrag binär, Vorzeichen an 14\n",
      "                     adder-bcd  BCD-Einer, Pin 11 low, Zehner an 17, Minus 14\n",
      "                     workbench  Addierer mit Einern und Zehner der Werkbank\n",
      "                     speed      zwei BCD-Ziffern, die von selbst zählen\n",
      "                     none       keine Schaltung: die Eingänge bleiben offen\n",
      "                     DATEI.v    eine eigene Schaltung in Verilog (.sv: SystemVerilog),\n",
  };
  for (const ProgramInfo* info : {&kChecking, &kPlain}) {
    const std::string text = help_text(*info);
    for (const char* row : kRows)
      EXPECT_NE(text.find(row), std::string::npos) << row << text;
    EXPECT_NE(
        text.find(std::string("(Vorgabe hier: ") + circuit_name(info->default_circuit) + "):\n"),
        std::string::npos);
    EXPECT_NE(text.find(info->summary), std::string::npos);
    EXPECT_NE(text.find(info->keys), std::string::npos);
  }
}

// Every form --fault takes, as the parser lists them, and @DATEI: in the usage lines, each
// usage line within 80 columns.
TEST(ProgramHelp, TheUsageLinesGiveEveryFaultForm) {
  std::vector<std::string_view> forms{kFaultFileForm};
  for (const FaultForm& form : fault_forms())
    forms.push_back(form.usage);
  for (const ProgramInfo* info : {&kChecking, &kPlain}) {
    const std::string text = help_text(*info);
    const std::string usage = text.substr(0, text.find(info->summary));
    for (const std::string_view form : forms)
      EXPECT_NE(usage.find(form), std::string::npos) << form << "\n" << usage;
    for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const std::string_view line = std::string_view(usage).substr(start, end - start);
      EXPECT_LE(utf8_length(line), 80U) << line;
    }
  }
}

TEST(ProgramHelp, TheCheckLinesOnlyWhereTheProgramHasOne) {
  const std::string checking = help_text(kChecking);
  EXPECT_NE(checking.find("        prüfer --check [--nur-so] [--port PORT]\n"), std::string::npos)
      << checking;
  EXPECT_NE(checking.find(kChecking.check->help), std::string::npos);
  EXPECT_NE(checking.find("        prüfer --summary BERICHT...\n"), std::string::npos) << checking;
  EXPECT_NE(checking.find(kChecking.check->summary->help), std::string::npos);
  const std::string plain = help_text(kPlain);
  EXPECT_EQ(plain.find("bank --check"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("  --check "), std::string::npos) << plain;
  EXPECT_EQ(plain.find("--summary"), std::string::npos) << plain;
}

// The programs' manual pages, and the page on circuits of one's own that they point to.
constexpr const char* kProgramPages[] = {"tavrin.1", "mervolt.1", "kordane.1", "portlupe.1"};
constexpr const char* kCircuitPage = "tavrin-circuit.5";

// A page as man shows it, at `width` columns, without the bold and underlining.
std::string rendered(const std::string& page, int width, int& status) {
  const std::string command = "MANWIDTH=" + std::to_string(width) + " man -l " + SUITE_SOURCE_DIR +
                              "/man/" + page + " 2>/dev/null | col -b";
  return testsupport::command_output(command, status);
}

// The manual pages as man shows them: each names every backend and every circuit of the
// tables and every form --fault takes as the parser lists them, so that a new entry without its
// documentation fails here.
TEST(ProgramHelp, EveryManualPageNamesEveryBackendAndCircuit) {
  if (!testsupport::installed("man"))
    GTEST_SKIP() << "man (man-db) is not installed, so the manual pages cannot be rendered";
  for (const char* page : kProgramPages) {
    SCOPED_TRACE(page);
    int status = -1;
    const std::string text = rendered(page, 200, status);
    ASSERT_EQ(status, 0);
    for (const PortBackendEntry& backend : port_backends())
      EXPECT_NE(text.find(backend.form), std::string::npos) << backend.form;
    for (const CircuitEntry& circuit : circuits())
      EXPECT_NE(text.find(circuit.name), std::string::npos) << circuit.name;
    EXPECT_NE(text.find("--fault " + std::string(kFaultFileForm)), std::string::npos);
    for (const FaultForm& form : fault_forms())
      EXPECT_NE(text.find("--fault " + std::string(form.usage)), std::string::npos) << form.usage;
  }
}

// Every page as man renders it for a UTF-8 terminal and in the C locale, where groff's ASCII
// device lacks some characters (an ellipsis would vanish): nothing that groff or man warns of.
TEST(ProgramHelp, EveryManualPageRendersWithoutWarnings) {
  if (!testsupport::installed("man"))
    GTEST_SKIP() << "man (man-db) is not installed, so the manual pages cannot be rendered";
  std::vector<std::string> pages(std::begin(kProgramPages), std::end(kProgramPages));
  pages.emplace_back(kCircuitPage);
  for (const std::string& page : pages) {
    for (const char* locale : {"C.UTF-8", "C"}) {
      SCOPED_TRACE(page + " in the locale " + locale);
      const std::string command = std::string("LC_ALL=") + locale +
                                  " MANWIDTH=80 man --warnings -l " + SUITE_SOURCE_DIR + "/man/" +
                                  page + " 2>&1 >/dev/null";
      int status = -1;
      const std::string warnings = testsupport::command_output(command, status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(warnings, "");
    }
  }
}

// Yosys's way of writing a family of cell types: "[NP]" is one letter, N or P.
std::vector<std::string> cell_types_of(const std::string& pattern) {
  const std::size_t open = pattern.find('[');
  if (open == std::string::npos) return {pattern};
  const std::size_t close = pattern.find(']', open);
  std::vector<std::string> types;
  for (std::size_t i = open + 1; i < close; ++i)
    for (const std::string& rest : cell_types_of(pattern.substr(close + 1)))
      types.push_back(pattern.substr(0, open) + pattern[i] + rest);
  return types;
}

std::vector<std::string> cell_types_named_in(const std::string& text) {
  static const std::regex kName(R"(\$_[A-Z]+_(?:(?:\[[A-Z0-9]+\]|[A-Z0-9])+_)?|\$[a-z]+\b)");
  std::vector<std::string> types;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kName);
       it != std::sregex_iterator(); ++it)
    for (const std::string& type : cell_types_of(it->str()))
      types.push_back(type);
  return types;
}

// A netlist of one cell of `type`, every input and output it could have connected.
std::string netlist_of_one_cell(const std::string& type) {
  return R"({"modules": {"entwurf": {"ports": {}, "cells": {"zelle": {"type": ")" + type +
         R"(", "connections": {"A": [2], "B": [3], "S": [4], "Y": [5], "C": [6], "D": [7],
         "Q": [8], "R": [9], "E": [10]}}}}}})";
}

// The cells the circuit page names, as man shows them: those its section ZELLEN lists the
// netlist reader of the programs takes, those it names after "Jede andere Zelle wird
// abgewiesen" it refuses, each with the type in its one line.
TEST(ProgramHelp, TheCircuitPageNamesTheCellsAsTheNetlistReaderTakesThem) {
  if (!testsupport::installed("man"))
    GTEST_SKIP() << "man (man-db) is not installed, so the manual pages cannot be rendered";
  int status = -1;
  const std::string text = rendered(kCircuitPage, 200, status);
  ASSERT_EQ(status, 0);
  const std::size_t cells = text.find("\nZELLEN\n");
  const std::size_t others = text.find("Jede andere Zelle wird abgewiesen", cells);
  const std::size_t end = text.find("\nDAS OBERSTE MODUL", others);
  ASSERT_NE(cells, std::string::npos) << text;
  ASSERT_NE(others, std::string::npos) << text;
  ASSERT_NE(end, std::string::npos) << text;

  const std::vector<std::string> taken = cell_types_named_in(text.substr(cells, others - cells));
  const std::vector<std::string> refused = cell_types_named_in(text.substr(others, end - others));
  EXPECT_FALSE(taken.empty());
  EXPECT_FALSE(refused.empty());
  for (const std::string& type : taken) {
    std::string error;
    EXPECT_TRUE(read_netlist(netlist_of_one_cell(type), "", error)) << type << ": " << error;
  }
  for (const std::string& type : refused) {
    std::string error;
    EXPECT_FALSE(read_netlist(netlist_of_one_cell(type), "", error)) << type;
    EXPECT_NE(error.find("'" + type + "'"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace platform
