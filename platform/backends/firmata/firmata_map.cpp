/*
 * Turns the choice of Firmata pins for the 17 DB-25 signal pins into one array indexed by pin - 1,
 * either from a built-in table or from a map file's text. Parsing guarantees numbers in range and
 * no pin used twice, but knows nothing of the board. check_map therefore has to run against the
 * board's reported capabilities before the map is used to drive pins.
 */
#include "platform/backends/firmata/firmata_map.hpp"

#include "platform/os/number.hpp"
#include "platform/os/quoted.hpp"

namespace platform::firmata {

namespace {

constexpr const char* kLineFix =
    " – jede Zeile: PIN LEITUNG mit der Firmata-Pinnummer als LEITUNG, z. B. '2 2' oder '10 14' "
    "(A0)";

// The db25 column decides the slot in uno_map, so it must hold 1 to 17 without gaps or repeats; a
// missing pin would stay on Firmata pin 0.
constexpr std::array<UnoPin, kMapPins> kUnoPins = {{
    {1, "D10", 10, "/Strobe"},
    {2, "D2", 2, "D0"},
    {3, "D3", 3, "D1"},
    {4, "D4", 4, "D2"},
    {5, "D5", 5, "D3"},
    {6, "D6", 6, "D4"},
    {7, "D7", 7, "D5"},
    {8, "D8", 8, "D6"},
    {9, "D9", 9, "D7"},
    {10, "A0", 14, "/Ack"},
    {11, "A1", 15, "Busy"},
    {12, "A2", 16, "Paper Out"},
    {13, "A3", 17, "Select"},
    {14, "D11", 11, "/Autofeed"},
    {15, "A4", 18, "/Error"},
    {16, "D12", 12, "/Init"},
    {17, "D13", 13, "/Select In"},
}};

std::string pin_text(int pin) {
  return "Pin " + std::to_string(pin);
}

}  // namespace

const std::array<UnoPin, kMapPins>& uno_pins() {
  return kUnoPins;
}

BoardMap uno_map() {
  BoardMap map{};
  for (const UnoPin& pin : kUnoPins)
    map[pin.db25 - 1] = pin.firmata;
  return map;
}

bool parse_board_map(std::string_view text, BoardMap& map, std::string& error) {
  MappedLines lines;
  if (!parse_pin_lines(text, kLineFix, lines, error)) return false;
  // Filled apart from `map`, so a refused text leaves the caller's map as it was.
  BoardMap parsed{};
  for (int pin = 1; pin <= kMapPins; ++pin) {
    const MappedLine& line = lines[pin - 1];
    const auto number = parse_number_in(line.word, 0, kMaxPins - 1);
    if (!number) {
      error = map_line_prefix(line.line) + in_quotes(line.word) +
              " ist keine Firmata-Pinnummer 0.." + std::to_string(kMaxPins - 1) + kLineFix;
      return false;
    }
    parsed[pin - 1] = static_cast<int>(*number);
    // Compares with the pins already parsed. With '2 2' and '10 2', pin 10 finds pin 2 on the same
    // Firmata pin, and the error names both along with pin 10's line.
    for (int other = 1; other < pin; ++other) {
      if (parsed[other - 1] != parsed[pin - 1]) continue;
      error = map_line_prefix(line.line) + pin_text(other) + " und " + pin_text(pin) +
              " liegen beide auf Firmata-Pin " + std::to_string(parsed[pin - 1]) +
              " – jeden Firmata-Pin nur einem Pin geben";
      return false;
    }
  }
  map = parsed;
  return true;
}

bool check_map(const BoardMap& map, const Capabilities& capabilities, std::string& problem) {
  const std::size_t count = capabilities.pins.size();
  for (int pin = 1; pin <= kMapPins; ++pin) {
    const auto board_pin = static_cast<std::size_t>(map[pin - 1]);
    // The bound comes before the lookup: a file may name pin 100, which parses, while the board
    // reports fewer pins.
    if (board_pin >= count) {
      problem = pin_text(pin) + " liegt auf Firmata-Pin " + std::to_string(board_pin) +
                ", das Board hat nur " + std::to_string(count) + " Pins";
      return false;
    }
    const PinCapability& offered = capabilities.pins[board_pin];
    // Both modes are required whatever the signal, since a line can be released to an input as
    // well as driven.
    if (!offered.offers(PinMode::input) || !offered.offers(PinMode::output)) {
      problem = pin_text(pin) + " liegt auf Firmata-Pin " + std::to_string(board_pin) +
                ", der kein digitaler Ein- und Ausgang ist";
      return false;
    }
  }
  return true;
}

}  // namespace platform::firmata
