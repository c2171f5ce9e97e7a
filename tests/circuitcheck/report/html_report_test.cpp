// The HTML report's parts: the pins' roles as the programs' own decoding gives them, the pins
// the diagnosis marks, the escaping, and the page as html5lib reads it (html_page.py, the
// reader the end-to-end test uses with chromium's DOM too).
#include "circuitcheck/report/html_report.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/circuitcheck/simulated_boards.hpp"
#include "tests/support/commands.hpp"

namespace circuitcheck {
namespace {

using platform::Circuit;

TEST(HtmlPinRole, IsThePinsPartInTheProgramsOwnWiring) {
  const struct {
    const Wiring& wiring;
    int pin;
    const char* role;
  } cases[] = {
      {kordane::check_wiring(), 1, "Rechenart"},
      {kordane::check_wiring(), 2, "A, Bit 0"},
      {kordane::check_wiring(), 9, "B, Bit 3"},
      {kordane::check_wiring(), 15, "Antwort, Bit 0"},
      {kordane::check_wiring(), 10, "Antwort, Bit 3"},
      {kordane::check_wiring(), 11, "Antwort, Bit 4"},  // Busy, inverted in the register
      {kordane::check_wiring(), 14, "Vorzeichen"},
      {kordane::check_wiring(), 16, "Vorzeichen"},  // the sign is the whole control word
      {mervolt::check_wiring(), 6, "B, Bit 0"},
      {mervolt::check_wiring(), 12, "Antwort, Bit 2"},
      {mervolt::check_wiring(), 11, "Antwort"},  // a units reading of 16 and more shows nothing
      {mervolt::check_wiring(), 17, "Vorzeichen"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pin_role(c.wiring, c.pin), c.role) << c.wiring.program << " pin " << c.pin;
}

std::string marks_of(const Board& board) {
  const CheckResult result = check_board(kordane::check_wiring(), board);
  std::string text;
  for (const PinMark& mark : marked_pins(diagnose(result)))
    text += std::to_string(mark.pin) + ": " + mark.words + "\n";
  return text;
}

TEST(HtmlMarkedPins, AreThePinsOfEachExplainingFaultOrElseTheOnesWrongMostOften) {
  const struct {
    Board board;
    const char* marks;
  } cases[] = {
      {{Circuit::adder}, ""},
      {{Circuit::adder, {{12, false}}}, "12: Pin 12 hängt auf 0\n"},
      {{Circuit::adder, {}, {{10, 11}}},
       "10: Pins 10 und 11 vertauscht\n11: Pins 10 und 11 vertauscht\n"},
      {{Circuit::adder, {{4, true}}}, "4: Pin 4 (A, Bit 2) hängt auf 1\n"},
      {{Circuit::adder, {{12, false}, {13, true}}}, "12: Pin 12 (232-mal)\n13: Pin 13 (264-mal)\n"},
      {{Circuit::none}, ""},  // no pin to blame
  };
  for (const auto& c : cases)
    EXPECT_EQ(marks_of(c.board), c.marks);
}

// A pin that would not keep still is the whole diagnosis: it alone is marked, with its words.
TEST(HtmlMarkedPins, AreOnlyTheRestlessOnesWhereAPinWouldNotKeepStill) {
  Diagnosis diagnosis;
  diagnosis.wiring = &kordane::check_wiring();
  diagnosis.unsettled_pins = {13};
  diagnosis.explaining = {BoardFault::stuck_at(12, false)};
  std::string text;
  for (const PinMark& mark : marked_pins(diagnosis))
    text += std::to_string(mark.pin) + ": " + mark.words + "\n";
  EXPECT_EQ(text, "13: Pin 13 kommt nicht zur Ruhe\n");
}

TEST(HtmlEscaped, EscapesMarkupAndReplacesWhatAnHtmlDocumentMustNotHold) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"<b>A & \"B\" 'C'</b>", "&lt;b&gt;A &amp; &quot;B&quot; &#39;C&#39;&lt;/b&gt;"},
      {"Bänk 3 – Ü\t\n", "Bänk 3 – Ü\t\n"},
      {"a\x01"
       "b\x7f",
       "a\uFFFDb\uFFFD"},                                      // controls
      {"\xc2\x85", "\uFFFD"},                                  // a C1 control
      {"Platz \xe4\xfc", "Platz \uFFFD\uFFFD"},                // Latin-1
      {"halb \xc3", "halb \uFFFD"},                            // cut short
      {"\xc0\xaf", "\uFFFD\uFFFD"},                            // overlong
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},                  // a surrogate
      {"\xef\xbf\xbe|\xf0\x9f\x99\x82", "\uFFFD|\U0001F642"},  // a noncharacter; beyond BMP
  };
  for (const auto& c : cases)
    EXPECT_EQ(html_escaped(c.text), c.escaped) << c.text;
}

// python3 with html5lib, or "" where there is none.
std::string html5lib_python() {
  for (const char* python : {"python3", "/usr/bin/python3"})
    if (std::system((std::string(python) + " -c 'import html5lib' 2>/dev/null").c_str()) == 0)
      return python;
  return "";
}

using testsupport::command_output;

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// The page of each board, read by html5lib in strict mode: valid, the label back as text with
// what HTML cannot hold replaced, the diagnosis, and a coloured cell for every wrong case.
TEST(HtmlReport, Html5libReadsThePageStrictlyWithTheLabelTheDiagnosisAndTheWrongCells) {
  const std::string python = html5lib_python();
  if (python.empty()) GTEST_SKIP() << "html5lib fehlt: das Debian-Paket python3-html5lib bringt es";
  const std::string tool = std::string(CIRCUITCHECK_TEST_DIR) + "/html_page.py";
  const struct {
    const Wiring& wiring;
    Board board;
    const char* diagnosis;
  } cases[] = {
      {kordane::check_wiring(), {Circuit::adder}, "Diagnose: kein Fehler"},
      {kordane::check_wiring(), {Circuit::adder, {{12, false}}}, "Diagnose: Pin 12 hängt auf 0"},
      {mervolt::check_wiring(), {Circuit::none}, "Diagnose: keine Schaltung angeschlossen"},
  };
  const std::string label = "<i>Platz 3</i> & \"Jörg\"\x01 \xe4\n</table>";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diagnosis);
    const CheckResult result = check_board(c.wiring, c.board);
    platform::CheckFacts facts;
    facts.program = c.wiring.program;
    facts.label = label;
    const std::string page = html_report(result, diagnose(result), facts);
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "report.html";
    std::ofstream(path) << page;
    int status = 0;
    const std::string run = python + " " + tool + " ";
    EXPECT_EQ(command_output(run + "valid " + path + " 2>&1", status), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(command_output(run + "text " + path + " run-label", status),
              "<i>Platz 3</i> & \"Jörg\"\uFFFD \uFFFD\n</table>");
    EXPECT_EQ(command_output(run + "text " + path + " diagnosis", status), c.diagnosis);
    EXPECT_EQ(count_of(page, "<td class=\"wrong\">"),
              result.exchanges.size() - result.right_count());
  }
}

// A marked pin's role beside the connector is marked too; an unmarked pin's is not.
TEST(HtmlReport, AMarkedPinsRoleCarriesTheMark) {
  const CheckResult result = check_board(kordane::check_wiring(), {Circuit::adder, {{12, false}}});
  platform::CheckFacts facts;
  facts.program = "kordane";
  const std::string page = html_report(result, diagnose(result), facts);
  const auto group = [&page](int pin) {
    const std::size_t at = page.find("<g id=\"pin-" + std::to_string(pin) + "\"");
    return at == std::string::npos ? "" : page.substr(at, page.find("</g>", at) - at);
  };
  EXPECT_NE(group(12).find("class=\"role marked\""), std::string::npos) << group(12);
  EXPECT_NE(group(13).find("class=\"role\""), std::string::npos) << group(13);
}

}  // namespace
}  // namespace circuitcheck
