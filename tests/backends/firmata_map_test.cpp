/*
 * Tests the map from the 17 connector pins to a board's Firmata pins: the built-in Uno map, a map
 * read from text, and the check of a map against the pins a board offers. A map is an array
 * indexed by connector pin minus one, so pin 17 is entry 16. The later tests start from the Uno
 * map and mostly alter a single pin, which ties a refusal to one cause. Messages are compared
 * whole, so a change of wording fails here.
 */
#include "platform/backends/firmata/firmata_map.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform::firmata {
namespace {

TEST(FirmataMap, TheUnoMapPutsDataStatusAndControlOnTheirHeaders) {
  // Data pins 2-9 on D2-D9; control 1, 14, 16, 17 on D10-D13; status 10, 11, 12, 13, 15 on
  // A0-A4, Firmata pins 14-18.
  const BoardMap expected = {10, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 11, 18, 12, 13};
  EXPECT_EQ(uno_map(), expected);
  for (const UnoPin& pin : uno_pins()) {
    SCOPED_TRACE(pin.db25);
    const std::string header = pin.arduino;
    const int number = std::stoi(header.substr(1));
    // The analog headers follow the 14 digital ones: A0 is 14 and A4 is 18, while D10 is 10.
    EXPECT_EQ(pin.firmata, header[0] == 'A' ? 14 + number : number);
  }
}

// The Uno map as a file, with one line changed.
std::string uno_text(int pin = 0, const std::string& line = "") {
  std::string text = "# Uno\n";
  for (int p = 1; p <= kMapPins; ++p)
    text +=
        p == pin ? line + "\n" : std::to_string(p) + " " + std::to_string(uno_map()[p - 1]) + "\n";
  return text;
}

TEST(FirmataMap, ReadsAMapFileOfFirmataPinNumbers) {
  BoardMap map{};
  std::string error;
  ASSERT_TRUE(parse_board_map(uno_text(17, "17 19  # A5"), map, error)) << error;
  BoardMap expected = uno_map();
  expected[16] = 19;
  EXPECT_EQ(map, expected);
}

TEST(FirmataMap, RefusesABadMapWithOneLineAndItsFix) {
  const std::string fix =
      " – jede Zeile: PIN LEITUNG mit der Firmata-Pinnummer als LEITUNG, z. B. '2 2' oder '10 "
      "14' (A0)";
  struct Case {
    std::string text, error;
  } cases[] = {
      {uno_text(3, "3 D3"), "Zeile 4: 'D3' ist keine Firmata-Pinnummer 0..127" + fix},
      {uno_text(3, "3 128"), "Zeile 4: '128' ist keine Firmata-Pinnummer 0..127" + fix},
      {uno_text(5, "5 2"),
       "Zeile 6: Pin 2 und Pin 5 liegen beide auf Firmata-Pin 2 – jeden "
       "Firmata-Pin nur einem Pin geben"},
      {"2\n", "Zeile 1: die Leitung fehlt" + fix + " (ein Kommentar beginnt mit #)"},
      {uno_text(17, "# none"), "Pin 17 fehlt – jeden Pin 1..17 genau einmal belegen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Filled beforehand, so that a parser that writes entries before it refuses would be caught.
    BoardMap map = uno_map();
    std::string error;
    EXPECT_FALSE(parse_board_map(c.text, map, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(map, uno_map()) << "the map changed on a refusal";
  }
}

TEST(FirmataMap, HoldsAMapAgainstTheBoardsPins) {
  // Pins 0 and 1 are the serial line's; 2..19 digital inputs and outputs, 19 only an input.
  Capabilities board;
  // The new pins offer no modes, and the loop below skips 0 and 1, so these two stay unusable.
  board.pins.resize(20);
  for (int pin = 2; pin < 20; ++pin)
    board.pins[pin].modes = pin == 19 ? std::vector<std::pair<uint8_t, uint8_t>>{{0, 1}}
                                      : std::vector<std::pair<uint8_t, uint8_t>>{{0, 1}, {1, 1}};
  struct Case {
    // 0 leaves the Uno map as it is, whose highest Firmata pin is 18.
    int pin;
    int board_pin;
    const char* problem;  // nullptr: fits
  } cases[] = {
      {0, 0, nullptr},
      {17, 1, "Pin 17 liegt auf Firmata-Pin 1, der kein digitaler Ein- und Ausgang ist"},
      {17, 19, "Pin 17 liegt auf Firmata-Pin 19, der kein digitaler Ein- und Ausgang ist"},
      {1, 20, "Pin 1 liegt auf Firmata-Pin 20, das Board hat nur 20 Pins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board_pin);
    BoardMap map = uno_map();
    if (c.pin != 0) map[c.pin - 1] = c.board_pin;
    std::string problem;
    EXPECT_EQ(check_map(map, board, problem), c.problem == nullptr);
    EXPECT_EQ(problem, c.problem == nullptr ? "" : c.problem);
  }
}

}  // namespace
}  // namespace platform::firmata
