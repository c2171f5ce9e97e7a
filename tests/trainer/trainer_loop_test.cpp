#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/trainer/trainer_fixture.hpp"

namespace mervolt {
namespace {

const GlyphRows kNothing = {"...", "...", "...", "...", "...", "..."};
const std::string kEmptyRow = "║" + std::string(38, ' ') + "║";

class TrainerLoop : public TrainerTest {
 protected:
  // F1 as the plain ';' or as the extended key.
  void type_f1(bool extended) {
    if (extended) {
      keys.type_extended(59);
    } else {
      keys.type(";");
    }
  }
};

TEST_F(TrainerLoop, OneExerciseOnTheSimulatedBench) {
  struct Case {
    std::string keys;  // A, Enter, the sign, Enter, B, Enter
    uint8_t data, control;
    std::string line;
    GlyphRows circuit_sign;
    int circuit_digit;
    GlyphRows computed_sign;
    int computed_digit;
  } cases[] = {
      {"3\r+\r4\r", 0x43, 1, "A:3  B:4  ZAB:43  VZ:1  PORT:378", kNothing, 7, kPlusRows, 7},
      {"2\r\r6\r", 0x62, 0, "A:2  B:6  ZAB:62  VZ:0  PORT:378", kMinusRows, 4, kMinusRows, 4},
      {"9\r+\r9\r", 0x99, 1, "A:9  B:9  ZAB:99  VZ:1  PORT:378", kDigitRows[1], 8, kDigitRows[1],
       8},
      {"5\rP\r5\r", 0x55, 1, "A:5  B:5  ZAB:55  VZ:1  PORT:378", kDigitRows[1], 0, kDigitRows[1],
       0},
      {"5\r\r5\r", 0x55, 0, "A:5  B:5  ZAB:55  VZ:0  PORT:378", kNothing, 0, kNothing, 0},
  };
  for (const Case& c : cases) {
    keys.at_pause.clear();
    const std::size_t pauses = keys.pauses().size();
    keys.type(c.keys + "xy");  // then the end prompt waits
    EXPECT_FALSE(run([&] { mervolt::run(t); })) << c.line;
    EXPECT_EQ(sim.data_latch(), c.data) << c.line;
    EXPECT_EQ(sim.control_latch() & 0x01, c.control) << c.line;

    // 500 ms after the key that ends the diagnostic line the answer is read; 100 ms later
    // the circuit's answer is on view.
    ASSERT_EQ(keys.pauses().size(), pauses + 2) << c.line;
    EXPECT_EQ(keys.pauses()[pauses], 500);
    EXPECT_EQ(keys.pauses()[pauses + 1], 100);
    const platform::Screen& sent = keys.at_pause[0];
    EXPECT_EQ(platform::text_at(sent, 4, 18, 32), c.line);
    EXPECT_EQ(glyph_of(sent, 35, 10), kNothing) << c.line;
    const platform::Screen& circuit = keys.at_pause[1];
    EXPECT_EQ(glyph_of(circuit, 29, 10), c.circuit_sign) << c.line;
    EXPECT_EQ(glyph_of(circuit, 35, 10), kDigitRows[c.circuit_digit]) << c.line;

    EXPECT_EQ(glyph_at(29, 10), c.computed_sign) << c.line;
    EXPECT_EQ(glyph_at(35, 10), kDigitRows[c.computed_digit]) << c.line;
    EXPECT_EQ(glyph_at(5, 10), kDigitRows[t.ZA]) << c.line;
    EXPECT_EQ(glyph_at(18, 10), kDigitRows[t.ZB]) << c.line;
    EXPECT_EQ(glyph_at(11, 10), t.ZV == 2 ? kPlusRows : kMinusRows) << c.line;
    EXPECT_EQ(glyph_at(24, 10), kEqualsRows) << c.line;
    EXPECT_EQ(text(1, 19, 40), "║     Das Programm beenden [ESC]       ║");
    EXPECT_EQ(con.cell(7, 19).attr, kLightRedOnBlue);
    EXPECT_EQ(con.wherex(), 40);
    EXPECT_EQ(con.wherey(), 25);
  }
}

TEST_F(TrainerLoop, EscAtTheEndPromptShowsTheMonitorOnceAndEndsWithStatusZero) {
  // Two exercises left with other keys at the end prompt, the third with Esc.
  keys.type_one_by_one("1\r\r1\rxyq");
  keys.type_one_by_one("2\r+\r3\rxy ");
  keys.type_one_by_one("4\r\r4\rxy\x1b");
  keys.type_one_by_one("z");  // leaves the monitor
  int status = -1;
  ASSERT_TRUE(run([&] { status = mervolt::run(t); }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys.monitor_showings, 1);
  EXPECT_EQ(keys.keys_left(), 0u);
  EXPECT_EQ(con.keys_waiting(), 0u);
  // The monitor switches back to 40 columns, cleared, in the colours of the start.
  EXPECT_EQ(con.mode(), platform::BW40);
  EXPECT_EQ(con.cell(1, 1), (platform::Cell{' ', 0x07}));
  EXPECT_EQ(sim.data_latch(), 0x44);  // the last exercise's writes stay on the port
}

TEST_F(TrainerLoop, AnArrowAtTheEndPromptStartsAnExerciseWithItsSecondCode) {
  struct Case {
    uint8_t scan;
    int a;  // what the new exercise's A entry shows
  } cases[] = {{72, 1}, {80, 0}};
  for (const Case& c : cases) {
    keys.type("\r+\r\rxy");
    keys.type_extended(c.scan);
    EXPECT_FALSE(run([&] { mervolt::run(t); })) << int{c.scan};
    EXPECT_EQ(keys.monitor_showings, 0);
    // A new exercise: the banner afresh, the old answer gone, A drawn from the scan code.
    EXPECT_EQ(glyph_at(5, 10), kDigitRows[c.a]) << int{c.scan};
    EXPECT_EQ(glyph_at(11, 10), kNothing) << int{c.scan};
    EXPECT_EQ(glyph_at(35, 10), kNothing) << int{c.scan};
    EXPECT_EQ(text(1, 18, 40), kEmptyRow) << int{c.scan};
    EXPECT_EQ(text(1, 22, 40), "║>>>>>>>>>>>>  lab.example  <<<<<<<<<<<║");
    EXPECT_EQ(t.ZZ, c.a);
    // The sign starts as minus again, though the exercise before was a plus.
    keys.type("\r");
    EXPECT_FALSE(run([&] {
      t.ZA = tein_ZZ(t, 1);
      vzr(t);
    }));
    EXPECT_EQ(t.ZA, c.a);
    EXPECT_EQ(glyph_at(11, 10), kMinusRows);
  }
}

TEST_F(TrainerLoop, F1InEveryEntryShowsTheMonitorAndStartsAFreshExercise) {
  struct Case {
    const char* before;  // the keys of the exercise given up
    bool extended;
  } cases[] = {
      {"5", false},       {"5", true},        // the A entry
      {"5\r+", false},    {"5\r+", true},     // the sign entry
      {"5\r+\r7", false}, {"5\r+\r7", true},  // the B entry
      {"5\rH\r", false},                      // ';' as the first key of B
  };
  for (const Case& c : cases) {
    const int showings = keys.monitor_showings;
    recorder.written = {-1, -1, -1};
    keys.type(c.before);
    type_f1(c.extended);
    keys.type("x");        // leaves the monitor
    keys.type("\r\r\rx");  // the fresh exercise: all Enter, then the key after sending
    const std::string what = std::string(c.before) + (c.extended ? " F1" : " ;");
    EXPECT_FALSE(run([&] { mervolt::run(recorded); })) << what;
    EXPECT_EQ(keys.monitor_showings, showings + 1) << what;
    EXPECT_EQ(keys.bells(), 0) << what;
    // Nothing of the given-up exercise is kept: A 0, minus, B 0.
    EXPECT_EQ(recorder.written, (std::array<int, 3>{0x00, 0x00, 0x00})) << what;
    EXPECT_EQ(text(4, 18, 32), "A:0  B:0  ZAB:0  VZ:0  PORT:378 ") << what;
    EXPECT_EQ(glyph_at(5, 10), kDigitRows[0]) << what;
    EXPECT_EQ(glyph_at(11, 10), kMinusRows) << what;
    EXPECT_EQ(glyph_at(18, 10), kDigitRows[0]) << what;
    EXPECT_EQ(con.width(), 40) << what;
    EXPECT_EQ(con.cell(1, 1).attr, kLightRedOnBlue) << what;
  }
}

TEST_F(TrainerLoop, F1AgainAndAgainKeepsComingBackToAFreshExercise) {
  for (int i = 0; i < 50; ++i)
    keys.type_one_by_one("7;x");
  keys.type_one_by_one("\r\r\rx");
  EXPECT_FALSE(run([&] { mervolt::run(recorded); }));
  EXPECT_EQ(keys.monitor_showings, 50);
  EXPECT_EQ(recorder.written, (std::array<int, 3>{0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace mervolt
