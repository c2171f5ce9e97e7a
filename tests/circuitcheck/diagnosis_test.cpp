#include "circuitcheck/diagnosis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/circuitcheck/simulated_boards.hpp"

namespace circuitcheck {
namespace {

using platform::Circuit;

// What each board must be diagnosed as, and how many exchanges it gets right: the counts
// pin down that the check decodes as the program does, not merely that something differs.
TEST(Diagnosis, NamesTheFaultOfEachSimulatedBoard) {
  struct Case {
    const Wiring& wiring;
    Board board;
    const char* diagnosis;
    std::size_t right;
  } cases[] = {
      {kordane::check_wiring(), {Circuit::adder}, "kein Fehler", 512},
      {kordane::check_wiring(), {Circuit::adder, {{12, false}}}, "Pin 12 hängt auf 0", 280},
      {kordane::check_wiring(), {Circuit::adder, {{12, true}}}, "Pin 12 hängt auf 1 (offen?)", 232},
      {kordane::check_wiring(), {Circuit::adder, {{10, true}}}, "Pin 10 hängt auf 1 (offen?)", 200},
      {kordane::check_wiring(), {Circuit::adder, {{11, false}}}, "Pin 11 hängt auf 0", 392},
      {kordane::check_wiring(), {Circuit::adder, {{15, true}}}, "Pin 15 hängt auf 1 (offen?)", 256},
      {kordane::check_wiring(), {Circuit::adder, {{14, true}}}, "Pin 14 hängt auf 1 (offen?)", 120},
      // kordane's sign is the whole control word: Select In low makes every answer minus.
      {kordane::check_wiring(), {Circuit::adder, {{17, false}}}, "Pin 17 hängt auf 0", 120},
      {kordane::check_wiring(), {Circuit::adder, {}, {{10, 11}}}, "Pins 10 und 11 vertauscht", 248},
      {kordane::check_wiring(), {Circuit::adder, {{11, true}}}, "Pin 11 hängt auf 1 (offen?)", 120},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {{2, 3}}},
       "Pin 2 (A, Bit 0) und Pin 3 (A, Bit 1) vertauscht",
       256},
      // Crossed operand bits of A and B: a sum reads right, a difference only where they agree.
      {kordane::check_wiring(),
       {Circuit::adder, {}, {{2, 6}}},
       "Pin 2 (A, Bit 0) und Pin 6 (B, Bit 0) vertauscht",
       384},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {}, {}, {14}},
       "Pin 14 invertiert (Inverter zu viel oder zu wenig?)",
       0},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {}, {}, {1}},
       "Pin 1 (Rechenart) invertiert (Inverter zu viel oder zu wenig?)",
       32},
      {kordane::check_wiring(), {Circuit::adder, {{5, true}}}, "Pin 5 (A, Bit 3) hängt auf 1", 256},
      {kordane::check_wiring(),
       {Circuit::adder, {{1, false}}},
       "Pin 1 (Rechenart) hängt auf 0",
       272},
      {kordane::check_wiring(), {Circuit::none}, "keine Schaltung angeschlossen", 0},
      {kordane::check_wiring(),
       {Circuit::adder, {{12, false}, {13, true}}},
       "kein Einzelfehler erklärt alle Antworten; am häufigsten falsch: Pin 13 (264-mal), Pin 12 "
       "(232-mal)",
       140},
      {mervolt::check_wiring(), {Circuit::adder_bcd}, "kein Fehler", 200},
      // The BCD circuit holds pin 11 low itself: stuck there, nothing changes.
      {mervolt::check_wiring(), {Circuit::adder_bcd, {{11, false}}}, "kein Fehler", 200},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {{11, true}}},
       "Pin 11 hängt auf 1 (offen?)",
       0},
      {mervolt::check_wiring(), {Circuit::adder_bcd, {{12, false}}}, "Pin 12 hängt auf 0", 124},
      {mervolt::check_wiring(), {Circuit::adder_bcd, {{17, false}}}, "Pin 17 hängt auf 0", 110},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {{17, true}}},
       "Pin 17 hängt auf 1 (offen?)",
       90},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {{14, true}}},
       "Pin 14 hängt auf 1 (offen?)",
       155},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {}, {{10, 17}}},
       "Pins 10 und 17 vertauscht",
       92},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {}, {{3, 4}}},
       "Pin 3 (A, Bit 1) und Pin 4 (A, Bit 2) vertauscht",
       120},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {}, {}, {}, {}, {15}},
       "Pin 15 invertiert (Inverter zu viel oder zu wenig?)",
       0},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {{9, false}}},
       "Pin 9 (B, Bit 3) hängt auf 0",
       160},
      // Nothing plugged in: the lone one in the sign place is no units digit 1.
      {mervolt::check_wiring(), {Circuit::none}, "keine Schaltung angeschlossen", 0},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {{12, false}, {13, true}}},
       "kein Einzelfehler erklärt alle Antworten; am häufigsten falsch: Pin 13 (116-mal), Pin 12 "
       "(76-mal)",
       50},
  };
  for (const Case& c : cases) {
    const CheckResult result = check_board(c.wiring, c.board);
    EXPECT_EQ(diagnose(result).text(), c.diagnosis) << c.wiring.program << " " << c.diagnosis;
    EXPECT_EQ(result.right_count(), c.right) << c.wiring.program << " " << c.diagnosis;
  }
}

TEST(CheckRun, WaitsTheSettleTimeOnceForEachExchangeOnTheGivenClock) {
  for (const Wiring* wiring : {&kordane::check_wiring(), &mervolt::check_wiring()}) {
    long waited = 0;
    const CheckResult result =
        check_board(*wiring, {wiring->healthy_circuit}, platform::Settle::fixed(20), &waited);
    EXPECT_EQ(result.exchanges.size(), wiring == &kordane::check_wiring() ? 512u : 200u);
    EXPECT_EQ(waited, 20L * static_cast<long>(result.exchanges.size())) << wiring->program;
  }
}

// --settle auto on the virtual clock, where each port access takes kAccessUs: a late pin is
// waited for within the quiet window when the window outlasts its delay; a restless pin costs
// the limit once and is then named in every exchange. A fixed wait reads the restless pin at
// one phase and takes it for stuck.
TEST(CheckRun, AutoSettleWaitsForLatePinsAndNamesRestlessOnes) {
  using platform::Settle;
  const char* restless13 = "Pin 13 kommt nicht zur Ruhe (offener Eingang oder Schwingung?)";
  struct Case {
    const Wiring& wiring;
    Board board;
    Settle settle;
    const char* diagnosis;
    std::size_t right;
    std::vector<int> unsettled;  // in every exchange
  } cases[] = {
      {kordane::check_wiring(), {Circuit::adder}, Settle{}, "kein Fehler", 512, {}},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {}, {{13, 1}}},
       Settle::quiet_for(2),
       "kein Fehler",
       512,
       {}},
      {kordane::check_wiring(), {Circuit::adder, {}, {}, {13}}, Settle{}, restless13, 0, {13}},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {12, 13}},
       Settle{},
       "Pins 12 und 13 kommen nicht zur Ruhe (offener Eingang oder Schwingung?)",
       0,
       {12, 13}},
      {mervolt::check_wiring(), {Circuit::adder_bcd}, Settle{}, "kein Fehler", 200, {}},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {}, {}, {}, {{13, 1}}},
       Settle::quiet_for(2),
       "kein Fehler",
       200,
       {}},
      {mervolt::check_wiring(), {Circuit::adder_bcd, {}, {}, {13}}, Settle{}, restless13, 0, {13}},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {13}},
       Settle::fixed(20),
       "Pin 13 hängt auf 0",
       264,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wiring.program) + " " + c.settle.text() + " " + c.diagnosis);
    const CheckResult result = check_board(c.wiring, c.board, c.settle);
    EXPECT_EQ(diagnose(result).text(), c.diagnosis);
    EXPECT_EQ(result.right_count(), c.right);
    for (const ExchangeResult& e : result.exchanges)
      ASSERT_EQ(e.unsettled_pins, c.unsettled)
          << e.exercise.a << op_char(e.exercise.op) << e.exercise.b;
    if (!c.settle.automatic()) continue;
    // Each exchange waits its quiet window, and no exchange but the first waits the limit.
    const uint64_t window_us = static_cast<uint64_t>(c.settle.quiet_ms()) * 1000;
    for (std::size_t i = 0; i < result.exchanges.size(); ++i) {
      const uint64_t took = result.exchanges[i].duration_us;
      EXPECT_GE(took, window_us) << i;
      if (i == 0 && !c.unsettled.empty())
        EXPECT_GE(took, kUnsettledAfterUs);
      else
        EXPECT_LT(took, window_us + 1'000 + 200) << i;  // and a late pin's 1 ms
    }
  }
}

// An answer pin later than the quiet window is waited for when its answer reads wrong, and
// named with the longest it took, the board read right; the exchanges after it wait that long
// by themselves, so none takes much longer than the delay. A stuck or crossed pin is watched
// that long once and then named as before. The same board checked again reads the same.
TEST(CheckRun, AutoSettleReadsLatePinsRightAndNamesThemWithTheirDelay) {
  const auto late = [](int pin, int ms) {
    return "Pin " + std::to_string(pin) + " antwortet spät (bis " + std::to_string(ms) +
           " ms) – zu langsam? Relais oder RC-Glied";
  };
  struct Case {
    const Wiring& wiring;
    Board board;
    std::string diagnosis;
    std::size_t right;
    std::vector<std::pair<int, int>> late_pins;  // pin, delay in ms
    std::size_t long_watches;                    // exchanges watched kLateAfterUs
  } cases[] = {
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {}, {{11, 3}}},
       late(11, 3),
       512,
       {{11, 3}},
       0},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {}, {{11, 8}}},
       late(11, 8),
       512,
       {{11, 8}},
       0},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {}, {{11, 20}}},
       late(11, 20),
       512,
       {{11, 20}},
       0},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {}, {{11, 50}}},
       late(11, 50),
       512,
       {{11, 50}},
       0},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {}, {{13, 2}}},
       late(13, 2),
       512,
       {{13, 2}},
       0},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {}, {}, {}, {{12, 8}}},
       late(12, 8),
       200,
       {{12, 8}},
       0},
      {kordane::check_wiring(),
       {Circuit::adder, {}, {}, {}, {{11, 8}, {13, 3}}},
       "Pins 11 (bis 8 ms) und 13 (bis 3 ms) antworten spät – zu langsam? Relais oder RC-Glied",
       512,
       {{11, 8}, {13, 3}},
       0},
      {kordane::check_wiring(),
       {Circuit::adder, {{12, false}}, {}, {}, {{11, 8}}},
       "Pin 12 hängt auf 0; " + late(11, 8),
       280,
       {{11, 8}},
       1},
      {kordane::check_wiring(), {Circuit::adder, {{12, false}}}, "Pin 12 hängt auf 0", 280, {}, 1},
      {mervolt::check_wiring(),
       {Circuit::adder_bcd, {}, {{10, 17}}},
       "Pins 10 und 17 vertauscht",
       92,
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wiring.program) + " " + c.diagnosis);
    const CheckResult result =
        check_board(c.wiring, c.board, platform::Settle{}, nullptr, kSlowAccessUs);
    const Diagnosis d = diagnose(result);
    EXPECT_EQ(d.text(), c.diagnosis);
    EXPECT_EQ(result.right_count(), c.right);
    std::vector<std::pair<int, int>> late_pins;
    for (const LateAnswerPin& pin : d.late_pins)
      late_pins.emplace_back(pin.pin, pin.delay_ms);
    EXPECT_EQ(late_pins, c.late_pins);
    int longest_ms = 0;
    for (auto [pin, ms] : c.late_pins)
      longest_ms = std::max(longest_ms, ms);
    const uint64_t bound_us =
        static_cast<uint64_t>(longest_ms) * 1000 + 1'000 + 4 * kSlowAccessUs * 3;
    std::size_t long_watches = 0;
    for (const ExchangeResult& e : result.exchanges)
      if (e.duration_us > bound_us) ++long_watches;
    EXPECT_EQ(long_watches, c.long_watches);

    const CheckResult again =
        check_board(c.wiring, c.board, platform::Settle{}, nullptr, kSlowAccessUs);
    EXPECT_EQ(diagnose(again).text(), c.diagnosis);
    for (std::size_t i = 0; i < again.exchanges.size(); ++i)
      EXPECT_EQ(again.exchanges[i].right, result.exchanges[i].right) << i;
  }
}

// A busy machine may keep the check from the CPU for longer than the limit right after it
// sent an exercise: its next read sees a late pin's one change only then, and a restless pin
// at one phase. The check watches a whole window after such a gap before it judges: the late
// pin is no restless one, in that exchange or any later, and the restless one no late one.
TEST(CheckRun, AutoSettleWatchesAWholeWindowAfterALongTimeWithoutTheCpu) {
  const char* restless13 = "Pin 13 kommt nicht zur Ruhe (offener Eingang oder Schwingung?)";
  struct Case {
    Board board;
    bool all_right;
    std::vector<int> unsettled;  // in the exchange with the gap
    const char* diagnosis;
  } cases[] = {
      {{Circuit::adder, {}, {}, {}, {{13, 2}}},
       true,
       {},
       "Pin 13 antwortet spät (bis 2 ms) – zu langsam? Relais oder RC-Glied"},
      {{Circuit::adder, {}, {}, {13}}, false, {13}, restless13},
  };
  const Wiring& wiring = kordane::check_wiring();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diagnosis);
    BoardOnBench bench(c.board, kSlowAccessUs);
    std::size_t exchange = 0;
    int calls = 0;
    // 0 + 2 turns pin 13 high; the fourth look at the clock in that exchange is the one
    // before the second read after the write, and that read comes 105 ms late.
    const CheckClock clock{nullptr, [&] {
                             if (exchange == 2 && ++calls == 4) bench.now_us += 105'000;
                             return bench.now_us;
                           }};
    const CheckResult result =
        run_exchanges(bench.bus(), wiring, platform::Settle{}, clock,
                      [&](std::size_t done, std::size_t, const Exercise&) { exchange = done; });
    ASSERT_GE(result.exchanges[2].duration_us, kUnsettledAfterUs);
    EXPECT_EQ(result.exchanges[2].unsettled_pins, c.unsettled);
    EXPECT_TRUE(result.exchanges[2].late_pins.empty());
    for (const ExchangeResult& e : result.exchanges) {
      if (!c.unsettled.empty()) break;
      ASSERT_TRUE(e.unsettled_pins.empty())
          << e.exercise.a << op_char(e.exercise.op) << e.exercise.b;
    }
    EXPECT_EQ(result.all_right(), c.all_right);
    EXPECT_EQ(diagnose(result).text(), c.diagnosis);
  }
}

// Reads 1 ms apart see a pin toggling every 0.1 ms at one phase only: stillness that was not
// watched is no stillness, so the reading is not taken after the 1 ms window but only at the
// limit, when nothing moved since.
TEST(CheckRun, AutoSettleTakesNoWindowItDidNotWatchThroughout) {
  BoardOnBench bench({Circuit::adder, {}, {}, {13}}, 0);
  const Wiring& wiring = kordane::check_wiring();
  wiring.send(bench.bus(), platform::SimBench::kBase, {3, 4, Op::plus});
  const CheckClock clock{nullptr, [&] { return bench.now_us += 1000; }};
  const uint64_t sent = bench.now_us;
  const SettledReading r =
      read_settled(bench.bus(), platform::SimBench::kBase, wiring, platform::Settle{}, clock, {});
  EXPECT_GE(bench.now_us - sent, kUnsettledAfterUs);
  EXPECT_TRUE(r.unsettled_pins.empty());
}

// A port on a serial line takes milliseconds for every read, longer than the window: each read
// is watched as closely as that port can, so a healthy board settles after a few reads rather
// than at the limit, and a stuck pin is still found.
TEST(CheckRun, AutoSettleOnAPortWhoseReadsTakeLongerThanTheWindow) {
  constexpr uint64_t kSerialAccessUs = 1'500;  // a register's read or write
  // The exercise's three writes and two readings of three reads each: far less than the watch
  // for late pins (51 ms) or the limit (100 ms).
  constexpr uint64_t kFewReadsUs = (3 + 2 * 3) * kSerialAccessUs;
  const Wiring& wiring = kordane::check_wiring();
  struct Case {
    Board board;
    const char* diagnosis;
    std::size_t long_watches;  // a wrong answer is watched for late pins once
  } cases[] = {{{Circuit::adder}, "kein Fehler", 0},
               {{Circuit::adder, {{12, false}}}, "Pin 12 hängt auf 0", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diagnosis);
    BoardOnBench bench(c.board, kSerialAccessUs);
    const CheckClock clock{nullptr, [&] { return bench.now_us; }};
    const CheckResult result = run_exchanges(bench.bus(), wiring, platform::Settle{}, clock, {});
    EXPECT_EQ(diagnose(result).text(), c.diagnosis);
    std::size_t long_watches = 0;
    for (const ExchangeResult& e : result.exchanges) {
      EXPECT_TRUE(e.unsettled_pins.empty())
          << e.exercise.a << op_char(e.exercise.op) << e.exercise.b;
      if (e.duration_us > kFewReadsUs) ++long_watches;
    }
    EXPECT_EQ(long_watches, c.long_watches);
  }
}

TEST(CheckRun, NamesTheAnswerPinsThatDifferFromAHealthyBoard) {
  // 7 + 0 on a kordane board with pins 12 and 13 stuck low reads 1 instead of 7.
  const CheckResult result =
      check_board(kordane::check_wiring(), {Circuit::adder, {{12, false}, {13, false}}});
  const ExchangeResult& e = result.exchanges[7 * 16];
  EXPECT_EQ(e.exercise.a, 7);
  EXPECT_EQ(e.exercise.b, 0);
  EXPECT_EQ(e.expected.text(), "+7");
  EXPECT_EQ(e.read.text(), "+1");
  EXPECT_EQ(e.wrong_pins, (std::vector<int>{12, 13}));
  EXPECT_FALSE(e.right);
}

}  // namespace
}  // namespace circuitcheck
