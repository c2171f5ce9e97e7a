// The HTML report's parts: the pins' roles as the programs' own decoding gives them, the pins
// the diagnosis marks, the escaping, and the page as html5lib reads it (html_page.py, the
// reader the end-to-end test uses with chromium's DOM too).
#include "circuitcheck/report/html_report.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/circuitcheck/simulated_boards.hpp"
#include "tests/support/commands.hpp"

namespace circuitcheck {
namespace {

using platform::Circuit;

// A table of tavrin-circuit(5): the rows' pins (2-5 a range) and their meaning, a row's
// indented line read on with it. Its columns stand where the heading names them.
struct ManRow {
  std::vector<int> pins;
  std::string meaning;
};
struct ManTable {
  std::string program;  // the one whose board it is, named just before it
  std::vector<ManRow> rows;
};

std::vector<int> man_pins(const std::string& column) {
  std::vector<int> pins;
  std::size_t at = 0;
  while ((at = column.find_first_of("0123456789", at)) != std::string::npos) {
    std::size_t end = 0;
    const int first = std::stoi(column.substr(at), &end);
    at += end;
    int last = first;
    if (at < column.size() && column[at] == '-') {
      last = std::stoi(column.substr(at + 1), &end);
      at += 1 + end;
    }
    for (int pin = first; pin <= last; ++pin)
      pins.push_back(pin);
  }
  return pins;
}

std::vector<ManTable> man_port_tables() {
  std::ifstream man(std::string(SUITE_SOURCE_DIR) + "/man/tavrin-circuit.5");
  std::vector<ManTable> tables;
  std::string program;
  std::size_t pin_column = 0, meaning_column = 0;
  bool in_table = false;
  for (std::string line; std::getline(man, line);) {
    for (std::size_t at; (at = line.find("\\(en")) != std::string::npos;)
      line.replace(at, 4, "-");  // a dash, one column wide as man shows it
    if (line.starts_with(".BR ")) program = line.substr(4, line.find_first_of(" ,:", 4) - 4);
    if (line.starts_with("Port ") && line.find("Bedeutung") != std::string::npos) {
      pin_column = line.find("Pin");
      meaning_column = line.find("Bedeutung");
      tables.push_back({program, {}});
      in_table = true;
    } else if (line == ".fi") {
      in_table = false;
    } else if (in_table && line.size() > meaning_column) {
      const std::string meaning = line.substr(meaning_column);
      if (line.starts_with("  "))
        tables.back().rows.back().meaning += " " + meaning.substr(meaning.find_first_not_of(' '));
      else
        tables.back().rows.push_back(
            {man_pins(line.substr(pin_column, meaning_column - pin_column)), meaning});
    }
  }
  return tables;
}

// A pin's role as the page names it in a word, from the manual's sentence: "A, Bit 0 an Pin
// 2" for the row's pins in turn, weights "(1, 2, 4, 8)" for the answer's bits, "low addiert"
// for the operation, "immer 0", a line pulled low for "weder Minus noch Zehn" for the tens, for
// "negativ" or "null oder plus" for the sign; "wie oben" as in the table before.
std::map<int, std::string> man_roles(const std::vector<ManTable>& tables, std::size_t which) {
  std::map<int, std::string> roles;
  for (const ManRow& row : tables[which].rows) {
    const std::string& meaning = row.meaning;
    for (std::size_t k = 0; k < row.pins.size(); ++k) {
      const int pin = row.pins[k];
      std::string& role = roles[pin];
      if (meaning.find("wie oben") != std::string::npos) {
        role = man_roles(tables, which - 1).at(pin);
      } else if (meaning.find(", Bit 0 an Pin") == 1) {
        role = meaning.substr(0, 1) + ", Bit " + std::to_string(k);
      } else if (meaning.find("addiert") != std::string::npos) {
        role = "Rechenart";
      } else if (meaning.starts_with("immer ")) {
        role = meaning.substr(0, meaning.find(':'));
      } else if (meaning.find("zieht auf low:") != std::string::npos) {
        role = meaning.find("Zehn") != std::string::npos ? "Zehner" : "Vorzeichen";
      } else {
        const std::vector<int> weights = man_pins(meaning.substr(meaning.rfind('(')));
        if (weights.size() != row.pins.size()) {
          ADD_FAILURE() << "not a weight for each pin: " << meaning;
          break;
        }
        role = "Antwort, Bit " + std::to_string(std::countr_zero(unsigned(weights[k])));
      }
    }
  }
  return roles;
}

// The role beside pin N on the page: the text of class "role" in its group.
std::string role_on_page(const std::string& page, int pin) {
  const std::size_t group = page.find("<g id=\"pin-" + std::to_string(pin) + "\"");
  const std::size_t end = page.find("</g>", group);
  const std::size_t role = page.find("class=\"role", group);
  if (group == std::string::npos || role == std::string::npos || role > end) return "";
  const std::size_t text = page.find('>', role) + 1;
  return page.substr(text, page.find('<', text) - text);
}

// Each signal pin's role on each program's page is the one the manual's table of its board
// gives; a pin the table does not name has none.
TEST(HtmlPinRole, IsTheRoleTheManualsTableOfTheBoardGives) {
  const std::vector<ManTable> tables = man_port_tables();
  ASSERT_EQ(tables.size(), 2u);
  for (std::size_t which = 0; which < tables.size(); ++which) {
    const std::string& program = tables[which].program;
    SCOPED_TRACE(program);
    const Wiring& wiring = program == "kordane" ? kordane::check_wiring() : mervolt::check_wiring();
    ASSERT_EQ(program, wiring.program);
    const CheckResult result = check_board(wiring, {wiring.healthy_circuit});
    platform::CheckFacts facts;
    facts.program = program;
    const std::string page = html_report(result, diagnose(result), facts);
    std::map<int, std::string> roles = man_roles(tables, which);
    for (int pin = 1; pin <= 17; ++pin)
      EXPECT_EQ(role_on_page(page, pin), roles[pin]) << "pin " << pin;
  }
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
    const char* heading;
  } cases[] = {
      {kordane::check_wiring(),
       {Circuit::adder},
       "Diagnose: kein Fehler",
       "kordane: 512 von 512 richtig"},
      {kordane::check_wiring(),
       {Circuit::adder, {{12, false}}},
       "Diagnose: Pin 12 hängt auf 0",
       "kordane: 280 von 512 richtig"},
      {mervolt::check_wiring(),
       {Circuit::none},
       "Diagnose: keine Schaltung angeschlossen",
       "mervolt: 0 von 200 richtig"},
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
    EXPECT_EQ(command_output(run + "text " + path + " heading", status),
              std::string("<i>Platz 3</i> & \"Jörg\"\uFFFD \uFFFD\n</table> – ") + c.heading);
    EXPECT_EQ(count_of(page, "<td class=\"wrong\">"),
              result.exchanges.size() - result.right_count());
  }
}

// Without a label the heading is the result alone.
TEST(HtmlReport, TheHeadingIsTheLabelAndTheResult) {
  const CheckResult result = check_board(kordane::check_wiring(), {Circuit::adder, {{12, false}}});
  platform::CheckFacts facts;
  EXPECT_EQ(page_heading(result, facts), "kordane: 280 von 512 richtig");
  facts.label = "Platz 2";
  EXPECT_EQ(page_heading(result, facts), "Platz 2 – kordane: 280 von 512 richtig");
}

// The facts by German names, the start on the clock of the zone TZ names, the seconds with
// a comma; a start that is no ISO 8601 moment as it stands.
TEST(HtmlReport, TheFactsHaveGermanNamesAndTheStartIsOnTheLocalClock) {
  const CheckResult result = check_board(kordane::check_wiring(), {Circuit::adder});
  const struct {
    const char* zone;
    const char* started;
    const char* shown;
  } cases[] = {
      {"UTC0", "2026-12-24T18:49:07+00:00", "24.12.2026 18:49"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-12-24T17:49:59+00:00", "24.12.2026 18:49"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-07-01T00:30:00+00:00", "01.07.2026 02:30"},
      {"EST5", "2026-12-24T18:49:00+01:00", "24.12.2026 12:49"},
      {"UTC0", "2026-01-01T00:10:00-01:30", "01.01.2026 01:40"},
      {"UTC0", "", ""},
      {"UTC0", "gestern", "gestern"},
  };
  const char* was = std::getenv("TZ");
  const std::string before = was != nullptr ? was : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.started);
    setenv("TZ", c.zone, 1);
    tzset();
    platform::CheckFacts facts;
    facts.started = c.started;
    const std::string page = html_report(result, diagnose(result), facts);
    EXPECT_NE(page.find(std::string("<tr><th>Beginn</th><td id=\"run-started\">") + c.shown +
                        "</td></tr>"),
              std::string::npos);
  }
  was != nullptr ? setenv("TZ", before.c_str(), 1) : unsetenv("TZ");
  tzset();
  platform::CheckFacts facts;
  const std::string page = html_report(result, diagnose(result), facts);
  for (const char* name : {"Name", "Programm", "Version", "Rechner", "Port", "Basisadresse",
                           "Schaltung", "Fehler", "Wartezeit (ms)", "Dauer (s)", "Art des Wartens"})
    EXPECT_NE(page.find(std::string("<tr><th>") + name + "</th>"), std::string::npos) << name;
  EXPECT_NE(page.find("<td id=\"run-duration_s\">0,000</td>"), std::string::npos);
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
