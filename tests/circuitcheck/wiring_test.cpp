#include "circuitcheck/wiring.hpp"

#include <gtest/gtest.h>

#include <string>

#include "circuitcheck/simulated_board.hpp"
#include "tests/circuitcheck/simulated_boards.hpp"

namespace circuitcheck {
namespace {

TEST(Wiring, ReadsEachAnswerPinThroughThePortsInverters) {
  struct Case {
    int pin;
    Reading high;  // the one register bit that shows the pin high
  } cases[] = {{15, {0x88, 0, 0}},    {13, {0x90, 0, 0}},   {12, {0xA0, 0, 0}},
               {10, {0xC0, 0, 0}},    {11, {0x00, 0, 0}},   {14, {0x80, 0x00, 0}},
               {16, {0x80, 0x06, 0}}, {17, {0x80, 0x02, 0}}};
  const Reading all_low{0x80, 0x0A, 0};
  for (const Case& c : cases) {
    EXPECT_TRUE(pin_level(c.high, c.pin)) << c.pin;
    EXPECT_FALSE(pin_level(all_low, c.pin)) << c.pin;
  }
}

// A blank place stays visible in the text, so a one in the sign place never reads like a
// units digit 1.
TEST(Answer, MarksEachBlankPlaceSoThatPlacesNeverRunTogether) {
  struct Case {
    Answer answer;
    const char* text;
  } cases[] = {{{{"+", "7"}}, "+7"},
               {{{"1", ""}}, "1_"},
               {{{"", "1"}}, "_1"},
               {{{"", ""}}, ""},
               {{{"-", "31"}}, "-31"}};
  for (const Case& c : cases)
    EXPECT_EQ(c.answer.text(), c.text);
}

// The roles come from each program's own send: A in the low nibble, B in the high one, the
// operation on Strobe.
TEST(Wiring, NamesEachInputPinByWhatTheProgramSendsOnIt) {
  for (const Wiring* wiring : {&kordane::check_wiring(), &mervolt::check_wiring()}) {
    EXPECT_EQ(input_role(*wiring, 1), " (Rechenart)") << wiring->program;
    EXPECT_EQ(input_role(*wiring, 2), " (A, Bit 0)") << wiring->program;
    EXPECT_EQ(input_role(*wiring, 5), " (A, Bit 3)") << wiring->program;
    EXPECT_EQ(input_role(*wiring, 6), " (B, Bit 0)") << wiring->program;
    EXPECT_EQ(input_role(*wiring, 9), " (B, Bit 3)") << wiring->program;
    EXPECT_EQ(input_role(*wiring, 12), "") << wiring->program;
  }
}

}  // namespace
}  // namespace circuitcheck
