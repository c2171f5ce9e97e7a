#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/trainer/trainer_fixture.hpp"

namespace mervolt {
namespace {

const GlyphRows kUntouched = {"xxx", "xxx", "xxx", "xxx", "xxx", "xxx"};

class Exchange : public TrainerTest {
 protected:
  void SetUp() override {
    def(recorded);
    info(recorded);
  }
};

class ComputedAnswer : public Exchange {};

TEST_F(Exchange, SendsTheOperandsAndTheOperationAndShowsTheDiagnosticLine) {
  struct Case {
    uint8_t a, b;
    int16_t ZV;
    int data, control;
    std::string line;
  } cases[] = {
      {3, 5, 2, 0x53, 1, "A:3  B:5  ZAB:53  VZ:1  PORT:378"},
      {9, 9, 2, 0x99, 1, "A:9  B:9  ZAB:99  VZ:1  PORT:378"},
      {2, 6, 0, 0x62, 0, "A:2  B:6  ZAB:62  VZ:0  PORT:378"},
      {0, 0, 0, 0x00, 0, "A:0  B:0  ZAB:0  VZ:0  PORT:378"},
      {7, 0, 2, 0x07, 1, "A:7  B:0  ZAB:7  VZ:1  PORT:378"},
  };
  for (const Case& c : cases) {
    def(recorded);
    recorder.log.clear();
    recorded.ZV = c.ZV;
    // The writes come before the key: the wait for it is where the script runs out.
    EXPECT_FALSE(run([&] { senden(recorded, c.a, c.b); })) << c.line;
    EXPECT_EQ(recorder.log, "wdwswc") << c.line;
    EXPECT_EQ(recorder.written, (std::array<int, 3>{c.data, 0x00, c.control})) << c.line;
    EXPECT_EQ(recorded.ZS, c.data) << c.line;
    const int width = static_cast<int>(c.line.size());
    EXPECT_EQ(text(3, 18, width + 2), " " + c.line + " ") << c.line;
    EXPECT_EQ(con.cell(4, 18).attr, kLightRedOnBlue);
    // The cursor waits just after the line.
    EXPECT_EQ(con.wherex(), 4 + width) << c.line;
    EXPECT_EQ(con.wherey(), 18) << c.line;
  }
  keys.type("x");
  ASSERT_TRUE(run([&] { senden(recorded, 1, 2); }));
  EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(Exchange, ReadsTheAnswerAndItsSignAndDrawsWhatItDecodes) {
  struct Case {
    uint8_t status, control;
    int16_t ZE, ZN;
    const GlyphRows* digit;  // at columns 35-37; null: left alone
    const GlyphRows* sign;   // at columns 29-31; null: left alone
  } cases[] = {
      {0xB8, 0x02, 7, 0, &kDigitRows[7], &kMinusRows},
      {0xA0, 0x00, 4, 1, &kDigitRows[4], &kDigitRows[1]},
      {0x87, 0x03, 0, 0, &kDigitRows[0], &kMinusRows},  // bits 0-2 are no part of it
      {0xC8, 0x04, 9, 3, &kDigitRows[9], nullptr},
      {0x90, 0x0C, 2, 7, &kDigitRows[2], nullptr},  // adder-bcd's "no sign"
      {0xD0, 0xFD, 10, 127, nullptr, nullptr},
      {0x07, 0x00, 16, 1, nullptr, &kDigitRows[1]},  // Busy alone: 16, no digit
      {0xFF, 0xFF, 15, 126, nullptr, nullptr},       // no port: nothing drawn
  };
  for (const Case& c : cases) {
    recorder.registers = {0x00, c.status, c.control};
    recorder.log.clear();
    const std::size_t pauses = keys.pauses().size();
    mark(29, 10);
    mark(35, 10);
    holen(recorded);
    EXPECT_EQ(recorded.ZE, c.ZE) << int{c.status};
    EXPECT_EQ(recorded.ZN, c.ZN) << int{c.control};
    // A word from the status register (status and control), then one from the control.
    EXPECT_EQ(recorder.log, "rsrcrc");
    EXPECT_EQ(glyph_at(35, 10), c.digit ? *c.digit : kUntouched) << int{c.status};
    EXPECT_EQ(glyph_at(29, 10), c.sign ? *c.sign : kUntouched) << int{c.control};
    EXPECT_EQ(glyph_at(24, 10), kEqualsRows);
    ASSERT_EQ(keys.pauses().size(), pauses + 1);
    EXPECT_EQ(keys.pauses().back(), 100);
    EXPECT_EQ(con.wherex(), 40);
    EXPECT_EQ(con.wherey(), 25);
  }
}

TEST_F(Exchange, NoPortAtTheBiosAddressReadsAsNeitherDigitNorSign) {
  recorded.port = 0;  // no LPT1 entry: the floating bus answers
  mark(29, 10);
  mark(35, 10);
  holen(recorded);
  EXPECT_EQ(recorded.ZE, 15);
  EXPECT_EQ(recorded.ZN, 126);
  EXPECT_EQ(recorder.log, "");
  EXPECT_EQ(glyph_at(29, 10), kUntouched);
  EXPECT_EQ(glyph_at(35, 10), kUntouched);
}

TEST_F(ComputedAnswer, DrawsSignOrOneAndTheUnitsDigitForEveryKindOfResult) {
  struct Case {
    uint8_t a, b;
    int16_t ZV;
    int16_t ZE, ZN, d;
    GlyphRows sign;  // at columns 29-31, over a marked area
  } cases[] = {
      {0, 0, 2, 0, 2, 29, kUntouched},
      {3, 5, 2, 8, 2, 29, {"...", ".#x", "###", ".#.", "...", "..."}},
      {1, 0, 2, 1, 2, 29, {"...", ".#x", "###", ".#.", "...", "..."}},
      {4, 6, 2, 0, 1, 25, kDigitRows[1]},
      {9, 9, 2, 8, 1, 25, kDigitRows[1]},
      {2, 6, 0, 4, 0, 29, kMinusRows},
      {0, 9, 0, 9, 0, 29, kMinusRows},
      {8, 7, 0, 1, 2, 29, {"...", ".#x", "###", ".#.", "...", "..."}},
      {9, 0, 0, 9, 2, 29, {"...", ".#x", "###", ".#.", "...", "..."}},
      {5, 5, 0, 0, 2, 29, kUntouched},
  };
  for (const Case& c : cases) {
    recorded.ZV = c.ZV;
    mark(29, 10);
    mark(35, 10);
    holsim(recorded, c.a, c.b);
    const std::string what = std::to_string(c.a) + (c.ZV == 2 ? "+" : "-") + std::to_string(c.b);
    EXPECT_EQ(recorded.ZE, c.ZE) << what;
    EXPECT_EQ(recorded.ZN, c.ZN) << what;
    EXPECT_EQ(recorded.d, c.d) << what;
    EXPECT_EQ(glyph_at(29, 10), c.sign) << what;
    EXPECT_EQ(glyph_at(35, 10), kDigitRows[c.ZE]) << what;
    EXPECT_EQ(glyph_at(24, 10), kEqualsRows) << what;
    EXPECT_EQ(con.wherex(), 40) << what;
    EXPECT_EQ(con.wherey(), 25) << what;
  }
  EXPECT_EQ(recorder.log, "");  // the expected answer is computed, not read
}

TEST_F(ComputedAnswer, IsDrawnOverTheCircuitsAnswer) {
  struct Case {
    uint8_t control;  // the circuit's sign
    uint8_t a, b;
    int16_t ZV;
    GlyphRows sign;
  } cases[] = {
      // A plus over the circuit's one keeps the one's block in column 31.
      {0x00, 3, 5, 2, {"...", ".##", "###", ".#.", "...", "..."}},
      // A zero gets no sign: the circuit's minus stays beside the 0.
      {0x02, 5, 5, 0, kMinusRows},
      {0x02, 3, 5, 2, kPlusRows},
      {0x00, 2, 6, 0, kMinusRows},
  };
  for (const Case& c : cases) {
    recorder.registers = {0x00, 0xB8, c.control};  // the circuit says 7
    def(recorded);
    recorded.ZV = c.ZV;
    holen(recorded);
    holsim(recorded, c.a, c.b);
    EXPECT_EQ(glyph_at(29, 10), c.sign) << int{c.a} << "," << int{c.b};
    EXPECT_EQ(glyph_at(35, 10), kDigitRows[recorded.ZE]) << int{c.a} << "," << int{c.b};
  }
}

}  // namespace
}  // namespace mervolt
