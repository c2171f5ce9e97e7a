/*
 * Checks the way from a map's text to line offsets on a chip: parse_map turns text into a PinMap
 * of offsets or names, and resolve_map turns that into one offset per pin, using the chip's list
 * of line names. Both report a refusal as false with one message and must leave their output
 * alone, which the tests show with a marker value planted beforehand. The last test holds the
 * built-in Pi wiring against tables written out here. Pins count from 1, array indexes from 0.
 */
#include "platform/backends/gpio/gpio_map.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform::gpio {
namespace {

// A whole map: pin N on line `first + N - 1`, one line each.
std::string map_text(unsigned first = 0) {
  std::string text;
  for (int pin = 1; pin <= kMapPins; ++pin)
    text += std::to_string(pin) + " " + std::to_string(first + pin - 1) + "\n";
  return text;
}

std::string without_pin(int pin) {
  std::string text;
  for (int p = 1; p <= kMapPins; ++p)
    if (p != pin) text += std::to_string(p) + " " + std::to_string(p) + "\n";
  return text;
}

TEST(GpioMap, ParsesOffsetsNamesCommentsAndBlankLines) {
  const std::string text = "# the bench's ribbon cable\n\n  1\t16   # /Strobe\n2 GPIO4\r\n" +
                           map_text(100).substr(map_text(100).find("\n3 ") + 1) + "# end";
  PinMap map;
  std::string error;
  ASSERT_TRUE(parse_map(text, map, error)) << error;
  EXPECT_EQ(map[0].offset, 16u);
  EXPECT_FALSE(map[1].offset.has_value());
  EXPECT_EQ(map[1].name, "GPIO4");
  for (int pin = 3; pin <= kMapPins; ++pin)
    EXPECT_EQ(map[pin - 1].offset, 100u + pin - 1) << pin;
}

struct BadMap {
  std::string text;
  std::string error;
};

TEST(GpioMap, RefusesABadMapWithOneLineAndItsFix) {
  const std::string fix = " – jede Zeile: PIN LEITUNG, z. B. '2 17' oder '2 GPIO17'";
  const std::string once = "jeden Pin 1..17 genau einmal";
  const BadMap cases[] = {
      {"0 4\n", "Zeile 1: '0' ist kein Pin 1..17" + fix},
      {"# x\n18 4\n", "Zeile 2: '18' ist kein Pin 1..17" + fix},
      {"D0 4\n", "Zeile 1: 'D0' ist kein Pin 1..17" + fix},
      {"2\n", "Zeile 1: die Leitung fehlt" + fix + " (ein Kommentar beginnt mit #)"},
      {"2 4 5\n", "Zeile 1: mehr als PIN LEITUNG" + fix + " (ein Kommentar beginnt mit #)"},
      {map_text() + "5 GPIO9\n", "Zeile 18: Pin 5 steht schon in Zeile 5 – " + once},
      {without_pin(17), "Pin 17 fehlt – " + once + " belegen"},
      {without_pin(1), "Pin 1 fehlt – " + once + " belegen"},
      {"", "Pin 1 fehlt – " + once + " belegen"},
  };
  for (const BadMap& c : cases) {
    SCOPED_TRACE(c.text);
    PinMap map = default_map();
    // None of the texts contains 99, so finding it afterwards shows that a refused parse left pin
    // 1 alone, even when the lines before the fault were good.
    map[0].offset = 99;
    std::string error;
    EXPECT_FALSE(parse_map(c.text, map, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(map[0].offset, 99u) << "the map changed on a refusal";
  }
}

std::vector<std::string> chip_lines(int count) {
  // Line i is named Li, but line 3 has no name.
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back(i == 3 ? std::string() : std::string("L").append(std::to_string(i)));
  return names;
}

struct Resolve {
  const char* name;
  PinMap map;
  MapChoice choice;
  int lines;
  std::vector<std::pair<int, unsigned>> offsets;  // pin, offset: some of the result
  std::string error;                              // empty: resolves
};

// Starts from the default map, pin N on line N-1, so a case lists only what differs. Pins must be
// 1..17, as the index is not checked.
PinMap with(std::vector<std::pair<int, LineRef>> changes) {
  PinMap map = default_map();
  for (auto& [pin, ref] : changes)
    map[pin - 1] = ref;
  return map;
}

TEST(GpioMap, ResolvesNamesAndOffsetsOnTheChipOrRefuses) {
  const std::string chip = "/dev/gpiochip1 (bench-port)";
  const Resolve cases[] = {
      {"default on 17 lines", default_map(), MapChoice::default_map, 17, {{1, 0}, {17, 16}}, ""},
      {"default on 8 lines",
       default_map(),
       MapChoice::default_map,
       8,
       {},
       chip + " hat nur 8 Leitungen, die Vorgabe braucht 17 (Pin N auf Leitung N-1) – einen Chip "
              "mit 17 Leitungen nehmen oder eine Belegung angeben: --port gpio:CHIP:DATEI"},
      {"by name",
       with({{1, {std::nullopt, "L20"}}, {17, {21, ""}}}),
       MapChoice::named,
       22,
       {{1, 20}, {17, 21}},
       ""},
      {"unknown name",
       with({{4, {std::nullopt, "GPIO99"}}}),
       MapChoice::named,
       20,
       {},
       "Pin 4: " + chip +
           " hat keine Leitung GPIO99 (Leitungen 0..19) – die Namen der Leitungen "
           "zeigt gpioinfo (Paket gpiod)"},
      {"an offset just beyond the chip",
       with({{9, {20, ""}}}),
       MapChoice::named,
       20,
       {},
       "Pin 9: " + chip +
           " hat keine Leitung 20 (Leitungen 0..19) – die Namen der Leitungen "
           "zeigt gpioinfo (Paket gpiod)"},
      {"one line for two neighbouring pins",
       with({{17, {15, ""}}}),
       MapChoice::named,
       20,
       {},
       "Pin 16 und Pin 17 liegen beide auf Leitung 15 von " + chip +
           " – jede Leitung nur einem Pin geben"},
      {"one line for two pins, by offset and by name",
       with({{12, {std::nullopt, "L5"}}}),
       MapChoice::named,
       20,
       {},
       "Pin 6 und Pin 12 liegen beide auf Leitung 5 von " + chip +
           " – jede Leitung nur einem Pin geben"},
  };
  for (const Resolve& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<unsigned, kMapPins> offsets{};
    offsets.fill(999);
    std::string error;
    EXPECT_EQ(resolve_map(c.map, chip_lines(c.lines), chip, c.choice, offsets, error),
              c.error.empty());
    EXPECT_EQ(error, c.error);
    for (auto [pin, offset] : c.offsets)
      EXPECT_EQ(offsets[pin - 1], offset) << "pin " << pin;
    if (!c.error.empty()) {
      EXPECT_EQ(offsets[0], 999u) << "offsets changed on a refusal";
    }
  }
}

// The 40-pin header's pinout (BCM GPIO: header pin), and the GPIOs whose default setup has a
// function: the ID EEPROM (0, 1), I2C (2, 3), SPI0 (7-11), the UART (14, 15).
const std::map<unsigned, int> kHeaderPinOf = {
    {4, 7},   {5, 29},  {6, 31},  {12, 32}, {13, 33}, {16, 36}, {17, 11}, {18, 12}, {19, 35},
    {20, 38}, {21, 40}, {22, 15}, {23, 16}, {24, 18}, {25, 22}, {26, 37}, {27, 13}};
// Together the two tables cover GPIO 0 to 27, 17 free and 11 taken, so the map has to use every
// free one.
const std::set<unsigned> kTaken = {0, 1, 2, 3, 7, 8, 9, 10, 11, 14, 15};

TEST(GpioMap, PiMapTakesSeventeenFreeHeaderLinesWiredAsItsTableSays) {
  const PinMap map = pi_map();
  std::set<unsigned> used;
  for (const PiPin& pin : pi_header()) {
    SCOPED_TRACE(pin.db25);
    ASSERT_TRUE(map[pin.db25 - 1].offset.has_value());
    EXPECT_EQ(*map[pin.db25 - 1].offset, pin.gpio);
    EXPECT_EQ(kTaken.count(pin.gpio), 0u);
    ASSERT_EQ(kHeaderPinOf.count(pin.gpio), 1u);
    EXPECT_EQ(kHeaderPinOf.at(pin.gpio), pin.header);
    used.insert(pin.gpio);
  }
  // The set drops repeats, so this demands 17 different GPIOs. Since each row also has to match
  // the map at its own pin, the rows then cover all 17 pins.
  EXPECT_EQ(used.size(), static_cast<std::size_t>(kMapPins));
  std::array<unsigned, kMapPins> offsets{};
  std::string error;
  // The header chip of a Pi 4 has 58 lines.
  EXPECT_TRUE(resolve_map(map, chip_lines(58), "gpiochip0", MapChoice::named, offsets, error))
      << error;
}

}  // namespace
}  // namespace platform::gpio
