#include "platform/program_help.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/port/circuits.hpp"
#include "platform/port/port_choice.hpp"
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

// Each line of `help` in `text`, one after the other.
void expect_lines_in(const std::string& text, std::string_view help) {
  std::size_t at = 0;
  for (std::size_t start = 0; start <= help.size();) {
    std::size_t end = help.find('\n', start);
    if (end == std::string_view::npos) end = help.size();
    const std::string line(help.substr(start, end - start));
    at = text.find(line, at);
    EXPECT_NE(at, std::string::npos) << line;
    start = end + 1;
  }
}

TEST(ProgramHelp, ListsEveryBackendAndCircuitFromTheirTables) {
  for (const ProgramInfo* info : {&kChecking, &kPlain}) {
    const std::string text = help_text(*info);
    for (const PortBackendEntry& backend : port_backends()) {
      EXPECT_NE(text.find(std::string(21, ' ') + backend.form), std::string::npos) << backend.form;
      expect_lines_in(text, backend.help);
    }
    for (const CircuitEntry& circuit : circuits()) {
      EXPECT_NE(text.find(circuit.name + std::string("  ")), std::string::npos) << circuit.name;
      expect_lines_in(text, circuit.help);
    }
    EXPECT_NE(
        text.find(std::string("(Vorgabe hier: ") + circuit_name(info->default_circuit) + "):\n"),
        std::string::npos);
    EXPECT_NE(text.find(info->summary), std::string::npos);
    EXPECT_NE(text.find(info->keys), std::string::npos);
  }
}

TEST(ProgramHelp, TheCheckLinesOnlyWhereTheProgramHasOne) {
  const std::string checking = help_text(kChecking);
  EXPECT_NE(checking.find("        prüfer --check [--nur-so]\n"), std::string::npos) << checking;
  EXPECT_NE(checking.find(kChecking.check->help), std::string::npos);
  EXPECT_NE(checking.find("        prüfer --summary BERICHT...\n"), std::string::npos) << checking;
  EXPECT_NE(checking.find(kChecking.check->summary->help), std::string::npos);
  const std::string plain = help_text(kPlain);
  EXPECT_EQ(plain.find("bank --check"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("  --check "), std::string::npos) << plain;
  EXPECT_EQ(plain.find("--summary"), std::string::npos) << plain;
}

// The manual pages as man shows them: each names every backend and every circuit of the
// tables, so that a new entry without its documentation fails here.
TEST(ProgramHelp, EveryManualPageNamesEveryBackendAndCircuit) {
  if (!testsupport::installed("man"))
    GTEST_SKIP() << "man (man-db) is not installed, so the manual pages cannot be rendered";
  for (const char* page : {"tavrin", "mervolt", "kordane", "portlupe"}) {
    SCOPED_TRACE(page);
    const std::string command = std::string("MANWIDTH=200 man -l ") + SUITE_SOURCE_DIR + "/man/" +
                                page + ".1 2>/dev/null | col -b";
    int status = -1;
    const std::string text = testsupport::command_output(command, status);
    ASSERT_EQ(status, 0);
    for (const PortBackendEntry& backend : port_backends())
      EXPECT_NE(text.find(backend.form), std::string::npos) << backend.form;
    for (const CircuitEntry& circuit : circuits())
      EXPECT_NE(text.find(circuit.name), std::string::npos) << circuit.name;
  }
}

}  // namespace
}  // namespace platform
