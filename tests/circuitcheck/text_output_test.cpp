/*
 * Checks the German text a user sees: the full report of a simulated board, the wording of single
 * lines, and the progress line. The report tests run check_board, pass the result and its
 * diagnosis to render_text and look for fragments, so other parts of the layout may change freely.
 * The progress tests write to a temporary file and read it back once the ProgressLine has been
 * destroyed, because its destructor writes as well. Their times come from a fixed settle or a
 * clock variable, so nothing waits.
 */
#include "circuitcheck/text_output.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/circuitcheck/simulated_boards.hpp"

namespace circuitcheck {
namespace {

using platform::Circuit;

// The rewind does two jobs: it returns to the start, and it is the repositioning C requires
// between writing and reading the same stream.
std::string text_of(std::FILE* file) {
  std::rewind(file);
  std::string text;
  // c is an int so that EOF stays distinct from every byte, including those of the UTF-8 umlauts.
  for (int c; (c = std::fgetc(file)) != EOF;)
    text += static_cast<char>(c);
  return text;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(TextOutput, ShowsTablesWrongCasesDiagnosisAndSummaryOfAFaultyBoard) {
  const CheckResult result = check_board(kordane::check_wiring(), {Circuit::adder, {{12, false}}});
  const std::string text = render_text(result, diagnose(result), TextColour::none);
  // Pin 12 carries the answer bit worth 4, so in row 0 the sums 4 to 7 and 12 to 15 are wrong. Of
  // 232 wrong cases 20 are listed, leaving "212 weitere", and 280 of 512 is 54.7 %, shown as 54.
  const char* parts[] = {
      "kordane: die ganze Schaltung an Port 0x378, 512 Aufgaben, Wartezeit 0 ms\n",
      "Addition A + B (. richtig, X falsch)\nA\\B   0  1  2",
      "\n  0   .  .  .  .  X  X  X  X  .  .  .  .  X  X  X  X\n",
      "Subtraktion A - B (. richtig, X falsch)\n",
      "Falsch: 232 Aufgaben\n  0 + 4: erwartet +4, gelesen +0 (Status 0x87, Steuerung 0x03; Pin 12)\n",
      "  ... und 212 weitere (alle mit --report DATEI)\n",
      "\nDiagnose: Pin 12 hängt auf 0\nPrüfung: 512 Aufgaben, 280 richtig (54 %)\n",
  };
  for (const char* part : parts)
    EXPECT_TRUE(contains(text, part)) << part << "\n--- in ---\n" << text;
  EXPECT_FALSE(contains(text, "\033")) << "colour without a terminal";
}

TEST(TextOutput, ColoursRightGreenAndWrongRedOnlyWhenAsked) {
  // With 76 of the 200 cases wrong, both marks occur in the tables and the summary line is red:
  // 124 of 200 is 62 %.
  const CheckResult result =
      check_board(mervolt::check_wiring(), {Circuit::adder_bcd, {{12, false}}});
  const std::string text = render_text(result, diagnose(result), TextColour::ansi);
  EXPECT_TRUE(contains(text, "\033[32m.\033[0m"));
  EXPECT_TRUE(contains(text, "\033[31mX\033[0m"));
  EXPECT_TRUE(contains(text, "\033[31mPrüfung: 200 Aufgaben, 124 richtig (62 %)\033[0m\n"));
}

TEST(TextOutput, NamesTheAutoSettleAndTheRestlessPinOfEachWrongCase) {
  // The two empty lists stand for held and swapped, so 13 lands in oscillating. The automatic
  // settle also makes each port access advance the virtual clock, which is what lets the reads see
  // the pin toggle.
  const CheckResult result =
      check_board(mervolt::check_wiring(), {Circuit::adder_bcd, {}, {}, {13}}, platform::Settle{});
  const std::string text = render_text(result, diagnose(result), TextColour::none);
  // The fragment stops after "gelesen " because the value read depends on the moment the toggling
  // pin is sampled.
  const char* parts[] = {
      "mervolt: die ganze Schaltung an Port 0x378, 200 Aufgaben, Wartezeit: bis die Pins 1 ms ruhig sind\n",
      "Falsch: 200 Aufgaben\n  0 + 0: erwartet _0, gelesen ",
      "; nicht zur Ruhe: Pin 13)\n",
      "\nDiagnose: Pin 13 kommt nicht zur Ruhe (offener Eingang oder Schwingung?)\n"
      "Prüfung: 200 Aufgaben, 0 richtig (0 %)\n",
  };
  for (const char* part : parts)
    EXPECT_TRUE(contains(text, part)) << part << "\n--- in ---\n" << text;
}

// What was read against what was expected, the words in German order when nothing was read.
TEST(TextOutput, TheAnswerReadAgainstTheExpectedOne) {
  // An answer with a blank sign place still counts as read and shows "_0"; only an answer with no
  // places at all turns the words round to "nichts gelesen".
  const struct {
    Answer expected, read;
    const char* text;
  } cases[] = {
      {{{"+", "4"}}, {{"+", "0"}}, "erwartet +4, gelesen +0"},
      {{{"+", "4"}}, {{"", "0"}}, "erwartet +4, gelesen _0"},
      {{{"+", "4"}}, {}, "erwartet +4, nichts gelesen"},
  };
  for (const auto& c : cases) {
    ExchangeResult e;
    e.expected = c.expected;
    e.read = c.read;
    EXPECT_EQ(expected_and_read(e), c.text);
  }
}

// 511 of 512 is 99.8 %, and rounding to the nearest would show 100 % for a board with a fault.
TEST(TextOutput, SummaryRoundsTheShareDownSoOnlyAllRightIs100) {
  struct Case {
    std::size_t right;
    std::size_t total;
    const char* line;
  } cases[] = {{512, 512, "Prüfung: 512 Aufgaben, 512 richtig (100 %)"},
               {511, 512, "Prüfung: 512 Aufgaben, 511 richtig (99 %)"},
               {0, 200, "Prüfung: 200 Aufgaben, 0 richtig (0 %)"}};
  for (const Case& c : cases) {
    CheckResult result;
    result.exchanges.resize(c.total);
    for (std::size_t i = 0; i < c.right; ++i)
      result.exchanges[i].right = true;
    EXPECT_EQ(summary_line(result), c.line);
  }
}

TEST(ProgressLine, RewritesOneLineOnATerminalAndClearsItAtTheEnd) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    // The flag says the stream is a terminal, though it is a file. The inner block ends the
    // object's life before the text is read, so the clearing is part of it.
    ProgressLine progress(file, true, platform::Settle::fixed(20));
    progress.update(0, 512, {0, 0, Op::plus});
    // 256 exchanges are left at 20 ms each, 5.12 s, shown as 5; the first update had all 512 left,
    // 10.24 s. The first number shown is the count done plus one.
    progress.update(256, 512, {0, 0, Op::minus});
  }
  const std::string text = text_of(file);
  std::fclose(file);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_TRUE(contains(text, "\rAufgabe 0 + 0 (1 von 512, 0 %), noch etwa 10 s"));
  EXPECT_TRUE(contains(text, "\rAufgabe 0 - 0 (257 von 512, 50 %), noch etwa 5 s"));
  EXPECT_EQ(text.back(), '\r') << "the line is cleared at the end";
  // Searching from the last but one character skips the final return and finds the one before it.
  // Only blanks may lie between them, which is what wipes the old text.
  EXPECT_EQ(text.substr(text.rfind('\r', text.size() - 2)).find_first_not_of(" \r"),
            std::string::npos);
}

// With auto the time left is what the exchanges so far took each, on the check's clock.
TEST(ProgressLine, EstimatesTheTimeLeftOfAnAutoSettleFromTheExchangesSoFar) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  uint64_t now_us = 0;
  {
    // The clock is captured by reference, so the assignment below moves the time that progress
    // sees.
    ProgressLine progress(file, true, platform::Settle{}, [&now_us] { return now_us; });
    progress.update(0, 512, {0, 0, Op::plus});
    now_us = 128 * 20'000;  // 20 ms each
    // 128 exchanges took 2.56 s, 20 ms each, so the 384 left need 7.68 s, shown as 7. At the first
    // update none was done, so there was no pace to go by and it shows 0 s.
    progress.update(128, 512, {8, 0, Op::plus});
  }
  const std::string text = text_of(file);
  std::fclose(file);
  EXPECT_TRUE(contains(text, "\rAufgabe 0 + 0 (1 von 512, 0 %), noch etwa 0 s"));
  EXPECT_TRUE(contains(text, "\rAufgabe 8 + 0 (129 von 512, 25 %), noch etwa 7 s"));
}

TEST(ProgressLine, WritesNothingWhenTheStreamIsNoTerminal) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    ProgressLine progress(file, false, platform::Settle::fixed(20));
    progress.update(0, 512, {0, 0, Op::plus});
  }
  // Read after the block, so this covers the destructor too: it must not write its clearing blanks
  // into a redirected stream.
  EXPECT_EQ(text_of(file), "");
  std::fclose(file);
}

}  // namespace
}  // namespace circuitcheck
